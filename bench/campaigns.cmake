# Reliability campaigns (run by bench/campaigns/*.sh, never by ctest).
ombrel_bench(bench_corruption
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/campaigns/corruption_campaign.cpp
  DEPS ombrel_agenda)
ombrel_bench(bench_crash
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/campaigns/crash_campaign.cpp
  DEPS ombrel_agenda)
