ombrel_fuzzer(fuzz_table
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/table_fuzz.cpp
  DEPS ombrel_engine_table)
