# The presence worker is the only thread the game starts itself, so its tests also run under
# ThreadSanitizer: a second build of the game tests, made with ZELQ_TSAN in its own folder, runs
# just the presence tests. setarch -R turns address randomisation off for the run, since some
# kernels randomise more than the sanitizer's memory layout allows.
find_program(ZELQ_SETARCH setarch)
add_test(NAME presence_tsan
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBUILD_DIR=${CMAKE_BINARY_DIR}/tsan
    -DOPTION=ZELQ_TSAN
    "-DBINARIES=game_tests|lua_tests"
    -DSETARCH=${ZELQ_SETARCH}
    -DFILTER=DiscordClient*:LuaHelper*
    "-DRUN_ENV=TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1|SDL_AUDIODRIVER=dummy"
    -P ${CMAKE_CURRENT_LIST_DIR}/../sanitizer_run.cmake)
set_tests_properties(presence_tsan PROPERTIES TIMEOUT 3600 LABELS tsan)
