# The agenda's start-up path (bootstrap and compaction of blank tasks) on a
# large Jours.edb against reading the whole file once.
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6_FOUND)
  ombrel_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS ombrel_agenda)
endif()
