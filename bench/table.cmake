# Table storage against SQLite on the same agenda-shaped work.
find_package(SQLite3 REQUIRED)
ombrel_bench(bench_table SOURCES table_bench.cpp DEPS ombrel_engine_table SQLite::SQLite3)
