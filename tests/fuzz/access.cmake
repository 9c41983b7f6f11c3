ombrel_fuzzer(fuzz_search_parser
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/search_parser_fuzzer.cpp
  DEPS ombrel_engine_access)
