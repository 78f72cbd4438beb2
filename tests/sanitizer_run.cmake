# Configures and builds a sanitizer copy of some test binaries in a folder of its own, then runs
# them. Called by the sanitizer tests (lua/tsan.cmake, hscript/asan.cmake) with:
#   SOURCE_DIR, BUILD_DIR; OPTION (the CMake option that turns the sanitizer on);
#   BINARIES ("a|b": the test binaries to build and run); FILTER (gtest filter, optional);
#   SETARCH (optional: run with address randomisation off); RUN_ENV ("NAME=value|...").
string(REPLACE "|" ";" binaries "${BINARIES}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -D${OPTION}=ON -DZELQ_BUILD_BENCH=OFF
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the ${OPTION} build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${binaries} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the ${OPTION} tests failed")
endif()

set(prefix)
if(SETARCH)
  execute_process(COMMAND ${SETARCH} --addr-no-randomize true RESULT_VARIABLE can_setarch OUTPUT_QUIET ERROR_QUIET)
  if(can_setarch EQUAL 0)
    set(prefix ${SETARCH} --addr-no-randomize)
  endif()
endif()
string(REPLACE "|" ";" run_env "${RUN_ENV}")
foreach(entry ${run_env})
  string(FIND "${entry}" "=" eq)
  string(SUBSTRING "${entry}" 0 ${eq} name)
  math(EXPR start "${eq} + 1")
  string(SUBSTRING "${entry}" ${start} -1 value)
  set(ENV{${name}} "${value}")
endforeach()
set(filter)
if(FILTER)
  set(filter --gtest_filter=${FILTER})
endif()
foreach(binary ${binaries})
  execute_process(
    COMMAND ${prefix} ${BUILD_DIR}/tests/${binary} ${filter}
    WORKING_DIRECTORY ${BUILD_DIR}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${binary} under ${OPTION} failed (${rc})")
  endif()
endforeach()
