# What `cmake --install` puts where (GNUInstallDirs under CMAKE_INSTALL_PREFIX):
#   bin/nyamori, bin/nyamori-server, bin/nyamori-tool
#   share/nyamori/res/                 the resource tree the build makes in <build>/res
#   share/nyamori/server/              the sample news file and pages nyamori-server starts from
#   share/applications/nyamori.desktop, share/icons/hicolor/<N>x<N>/apps/nyamori.png
#   share/doc/nyamori/                 README and the operator's documents
# The game looks for res/ beside itself first (a build tree), then at the path from the binary
# directory to share/nyamori fixed here (tama::ResourceRoot).
include(GNUInstallDirs)

set(NYAMORI_INSTALL_RESOURCE_DIR ${CMAKE_INSTALL_DATADIR}/nyamori)
file(RELATIVE_PATH NYAMORI_BIN_TO_RESOURCES
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${NYAMORI_INSTALL_RESOURCE_DIR})
if(TARGET protocol)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/protocol/ResourceRoot.cpp TARGET_DIRECTORY protocol
    APPEND PROPERTY COMPILE_DEFINITIONS NYAMORI_INSTALLED_RESOURCES="${NYAMORI_BIN_TO_RESOURCES}")
endif()

foreach(program nyamori nyamori-server nyamori-tool)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The whole generated and copied tree; the icons go to the icon theme instead.
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${NYAMORI_INSTALL_RESOURCE_DIR}/res
  PATTERN .assets-copied EXCLUDE
  PATTERN appicon EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/server/news.json DESTINATION ${NYAMORI_INSTALL_RESOURCE_DIR}/server)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/server/pages DESTINATION ${NYAMORI_INSTALL_RESOURCE_DIR}/server)

install(FILES ${CMAKE_SOURCE_DIR}/dist/nyamori.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_BINARY_DIR}/res/appicon/nyamori_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME nyamori.png)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/transfer-server.md
  ${CMAKE_SOURCE_DIR}/docs/settings.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nyamori)
