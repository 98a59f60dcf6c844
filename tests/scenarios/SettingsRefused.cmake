# The game refuses a settings file that does not read, named by NYAMORI_SETTINGS or by
# --settings alike (same message, exit status 1, nothing started), and reads one that starts
# with a UTF-8 byte-order mark either way.
#   cmake -DNYAMORI=EXE -DWORK_DIR=DIR -P SettingsRefused.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/not-json.json "news_server_url = http://example.org\n")
string(ASCII 239 187 191 bom)
file(WRITE ${WORK_DIR}/bom.json "${bom}{\"review_page_url\": \"https://example.org/review\"}\n")

# name: how the file is named; file; expected exit status.
set(cases
  "environment|not-json.json|1"
  "option|not-json.json|1"
  "environment|bom.json|0"
  "option|bom.json|0")
set(messages)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 how)
  list(GET parts 1 name)
  list(GET parts 2 expected)
  set(file ${WORK_DIR}/${name})
  if(how STREQUAL "environment")
    set(command ${CMAKE_COMMAND} -E env NYAMORI_SETTINGS=${file} ${NYAMORI} --headless --data-dir ${WORK_DIR}/data-${how}-${name})
  else()
    set(command ${CMAKE_COMMAND} -E env --unset=NYAMORI_SETTINGS ${NYAMORI} --headless --settings ${file}
      --data-dir ${WORK_DIR}/data-${how}-${name})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected)
    message(FATAL_ERROR "${name} named by the ${how}: exit ${result}, expected ${expected}\n${out}${err}")
  endif()
  if(expected EQUAL 1)
    if(NOT err MATCHES "nyamori: cannot use the settings file ${file}")
      message(FATAL_ERROR "${name} named by the ${how} was refused without saying so:\n${err}")
    endif()
    if(EXISTS ${WORK_DIR}/data-${how}-${name}/UserDefault.sqlite)
      message(FATAL_ERROR "${name} named by the ${how}: the game started before refusing it")
    endif()
  elseif(NOT out MATCHES "headless run of")
    message(FATAL_ERROR "${name} named by the ${how} did not play:\n${out}${err}")
  endif()
endforeach()
