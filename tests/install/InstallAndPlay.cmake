# cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -DWORK_DIR=<dir> -DSCENARIO=<file> -P InstallAndPlay.cmake
#
# 1. cmake --install into PREFIX (emptied first); the expected files are all there.
# 2. The installed programs answer --help.
# 3. The installed game plays SCENARIO headless with --strict-assets from a directory that is
#    neither the build nor the source tree, with HOME and XDG_DATA_HOME inside WORK_DIR: it must
#    find its resources under PREFIX/share/nyamori and keep the save in XDG_DATA_HOME/nyamori.
file(REMOVE_RECURSE ${PREFIX} ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/home ${WORK_DIR}/data ${WORK_DIR}/out)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${result}")
endif()

foreach(expected
    bin/nyamori bin/nyamori-server bin/nyamori-tool
    share/nyamori/res/settings.json share/nyamori/res/data-ja/cats.plist
    share/nyamori/res/data-zh-tw/cats.plist share/nyamori/res/data-zh-cn/spots.plist
    share/nyamori/res/data-en/friends.plist
    share/nyamori/res/layouts/main/MainScene.json share/nyamori/res/cats/cat1.plist
    share/nyamori/res/bgm_all.mp3 share/nyamori/res/splash.png
    share/nyamori/server/news.json
    share/applications/nyamori.desktop
    share/icons/hicolor/16x16/apps/nyamori.png share/icons/hicolor/48x48/apps/nyamori.png
    share/icons/hicolor/256x256/apps/nyamori.png
    share/doc/nyamori/README.md)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "the install lacks ${expected}")
  endif()
endforeach()
foreach(unexpected share/nyamori/res/appicon share/nyamori/res/.assets-copied)
  if(EXISTS ${PREFIX}/${unexpected})
    message(FATAL_ERROR "the install carries the build's ${unexpected}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/nyamori.desktop exec_line REGEX "^Exec=")
if(NOT exec_line STREQUAL "Exec=nyamori")
  message(FATAL_ERROR "the desktop entry starts \"${exec_line}\", not the installed nyamori")
endif()

set(environment --unset=NYAMORI_SETTINGS HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/data)
foreach(program nyamori nyamori-server nyamori-tool)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PREFIX}/bin/${program} --help
    RESULT_VARIABLE result OUTPUT_VARIABLE help)
  if(NOT result EQUAL 0 OR NOT help MATCHES "[Uu]sage: ${program}")
    message(FATAL_ERROR "${program} --help exited with ${result}:\n${help}")
  endif()
endforeach()

# No --data-dir: the save must go to the XDG data directory.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment}
    ${PREFIX}/bin/nyamori --headless --strict-assets --out ${WORK_DIR}/out --scenario ${SCENARIO}
  WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${result} playing ${SCENARIO}")
endif()
foreach(expected out/card.png out/after.json data/nyamori/StoreInventory.sqlite)
  if(NOT EXISTS ${WORK_DIR}/${expected})
    message(FATAL_ERROR "the installed game left no ${WORK_DIR}/${expected}")
  endif()
endforeach()
