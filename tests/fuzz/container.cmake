ombrel_fuzzer(fuzz_container
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_fuzz.cpp
  DEPS ombrel_engine_container)
ombrel_fuzzer(fuzz_salvage
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_salvage_fuzz.cpp
  DEPS ombrel_engine_container)
