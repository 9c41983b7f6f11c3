# The table cursor against a plain loop and SQLite on agenda-shaped work.
find_package(SQLite3 REQUIRED)
ombrel_bench(bench_cursor SOURCES cursor_bench.cpp DEPS ombrel_engine_access SQLite::SQLite3)
