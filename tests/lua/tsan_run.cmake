# Configures and builds the ThreadSanitizer copy of the game tests, then runs the filtered tests.
# Called by the presence_tsan test (see tsan.cmake).
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELQ_TSAN=ON -DZELQ_BUILD_BENCH=OFF
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the ThreadSanitizer build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target game_tests lua_tests RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the ThreadSanitizer tests failed")
endif()

set(prefix)
if(SETARCH)
  execute_process(COMMAND ${SETARCH} --addr-no-randomize true RESULT_VARIABLE can_setarch OUTPUT_QUIET ERROR_QUIET)
  if(can_setarch EQUAL 0)
    set(prefix ${SETARCH} --addr-no-randomize)
  endif()
endif()
set(ENV{TSAN_OPTIONS} "halt_on_error=1 second_deadlock_stack=1")
set(ENV{SDL_AUDIODRIVER} "dummy")
foreach(binary game_tests lua_tests)
  execute_process(
    COMMAND ${prefix} ${BUILD_DIR}/tests/${binary} --gtest_filter=${FILTER}
    WORKING_DIRECTORY ${BUILD_DIR}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${binary} under ThreadSanitizer failed (${rc})")
  endif()
endforeach()
