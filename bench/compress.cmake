# BLOB compression levels 2 and 3 against zlib and xz on a French text corpus.
find_package(ZLIB REQUIRED)
find_package(LibLZMA REQUIRED)
ombrel_bench(bench_compress SOURCES ${CMAKE_CURRENT_LIST_DIR}/compress_bench.cpp
  DEPS ombrel_engine_compress ZLIB::ZLIB LibLZMA::LibLZMA)
target_compile_definitions(bench_compress PRIVATE OMBREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
