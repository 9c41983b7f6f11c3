# The background picture applied to the main window (decode, Bell scaling,
# install) against decoding the same JPEG alone.
find_package(Qt6 COMPONENTS Widgets QUIET)
if(Qt6_FOUND)
  ombrel_bench(bench_background SOURCES ${CMAKE_CURRENT_LIST_DIR}/background_bench.cpp DEPS ombrel_mainwindow)
endif()
