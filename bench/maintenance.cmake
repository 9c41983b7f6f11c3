# CompactDatabase of a large agenda database against a plain copy of the file.
ombrel_bench(bench_compact SOURCES ${CMAKE_CURRENT_LIST_DIR}/compact_bench.cpp DEPS ombrel_engine_access)
