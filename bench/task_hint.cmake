# The day panel's hint of a task of a long series against the day panel's
# refresh, on a Jours.edb of 100,000 tasks.
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6_FOUND)
  ombrel_bench(bench_task_hint SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_hint_bench.cpp DEPS ombrel_mainwindow ombrel_agenda)
endif()
