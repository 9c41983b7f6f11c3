ombrel_bench(bench_container
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/container_bench.cpp
  DEPS ombrel_engine_container ombrel_platform)
