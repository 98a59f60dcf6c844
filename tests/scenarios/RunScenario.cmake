# Runs one scenario on a fresh data directory and checks the runner's exit code: 0 unless the
# scenario says otherwise in a line "# expect-exit: N" (the runner's own tests under runner/).
# A line "# strict-assets" adds --strict-assets.
# cmake -DNYAMORI=<exe> -DSCENARIO=<file> -DDATA_DIR=<dir> -DOUT_DIR=<dir> -P RunScenario.cmake
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
file(STRINGS ${SCENARIO} expect_lines REGEX "^# expect-exit: [0-9]+$")
set(expected 0)
if(expect_lines)
  string(REGEX REPLACE "^# expect-exit: ([0-9]+)$" "\\1" expected "${expect_lines}")
endif()
# A line "# strict-assets" runs the scenario with --strict-assets: any missing asset fails it.
file(STRINGS ${SCENARIO} strict_lines REGEX "^# strict-assets$")
set(strict)
if(strict_lines)
  set(strict --strict-assets)
endif()
execute_process(
  COMMAND ${NYAMORI} --headless ${strict} --data-dir ${DATA_DIR} --out ${OUT_DIR} --scenario ${SCENARIO}
  RESULT_VARIABLE result)
if(NOT result STREQUAL expected)
  message(FATAL_ERROR "${SCENARIO}: the runner exited with ${result}, expected ${expected}")
endif()
