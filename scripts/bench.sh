#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (all, or those named).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_TESTS=OFF -DOMBREL_BENCH=ON >/dev/null
cmake --build build/bench -j2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/bench/bench -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
for t in "${targets[@]}"; do
  echo "== $t"
  build/bench/bench/"$t"
done
