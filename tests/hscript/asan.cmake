# The interpreter walks untrusted script text, so its tests also run under AddressSanitizer and
# UBSan: a second build in its own folder, of the script kit's tests only.
add_test(NAME hscript_asan
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBUILD_DIR=${CMAKE_BINARY_DIR}/asan
    -DOPTION=ZELQ_ASAN
    -DBINARIES=hscript_tests
    "-DRUN_ENV=ASAN_OPTIONS=detect_leaks=1|UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    -P ${CMAKE_CURRENT_LIST_DIR}/../sanitizer_run.cmake)
set_tests_properties(hscript_asan PROPERTIES TIMEOUT 3600 LABELS asan)
