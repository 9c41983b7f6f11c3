ombrel_fuzzer(fuzz_ppmd_decoder
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ppmd_decoder_fuzz.cpp
  DEPS ombrel_engine_compress)
