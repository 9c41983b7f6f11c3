ombrel_fuzzer(fuzz_search_parser
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/search_parser_fuzzer.cpp
  DEPS ombrel_engine_access)
ombrel_fuzzer(fuzz_search_table
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/search_table_fuzzer.cpp
  DEPS ombrel_engine_access)
