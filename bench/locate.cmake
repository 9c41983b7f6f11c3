# Locate on several key fields and the master-detail link against SQLite.
find_package(SQLite3 REQUIRED)
ombrel_bench(bench_locate SOURCES locate_bench.cpp DEPS ombrel_engine_access SQLite::SQLite3)
