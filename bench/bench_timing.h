#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace ombrel::bench {

// Seconds one run of work takes.
inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few runs, to steady the figures on a shared machine.
inline double Best(int runs, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
  return best;
}

}  // namespace ombrel::bench
