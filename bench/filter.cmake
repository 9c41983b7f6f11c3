# Filter expressions through an index and Locate by id against SQLite.
find_package(SQLite3 REQUIRED)
ombrel_bench(bench_filter SOURCES filter_bench.cpp DEPS ombrel_engine_access SQLite::SQLite3)
