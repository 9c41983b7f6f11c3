# The month grid and the day panel drawn over a large agenda against the
# same widgets over an empty one.
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6_FOUND)
  ombrel_bench(bench_ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp DEPS ombrel_mainwindow ombrel_agenda)
endif()
