ombrel_fuzzer(fuzz_dates_file
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dates_file_fuzzer.cpp
  DEPS ombrel_agenda)
