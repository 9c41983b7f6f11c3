ombrel_fuzzer(fuzz_registry_document
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry_document_fuzzer.cpp
  DEPS ombrel_platform)
