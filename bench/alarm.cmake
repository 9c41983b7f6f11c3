# One alarm pass over a Jours.edb through the cursors against a plain loop over the same
# records testing the same predicate.
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6_FOUND)
  ombrel_bench(bench_alarm SOURCES ${CMAKE_CURRENT_LIST_DIR}/alarm_bench.cpp DEPS ombrel_agenda)
endif()
