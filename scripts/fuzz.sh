#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS
# (default 60). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOMBREL_FUZZ=ON -DOMBREL_TESTS=OFF -DOMBREL_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Every target declared with ombrel_fuzzer(fuzz_...) in tests/fuzz/*.cmake.
  mapfile -t targets < <(grep -ho 'ombrel_fuzzer(fuzz_[a-z_0-9]*' tests/fuzz/*.cmake | sed 's/ombrel_fuzzer(//' | sort)
fi
[ ${#targets[@]} -eq 0 ] && { echo "fuzz: no targets"; exit 0; }
# Only the fuzz programs and what they link are built, not the whole tree.
cmake --build build/fuzz -j2 --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$t
  echo "fuzz: $t for ${seconds}s"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # The fuzzer's status is kept before its output is filtered: a crash must
  # fail the run even though the filter succeeds.
  status=0
  output=$(build/fuzz/tests/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    "${args[@]}" 2>&1) || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE|==[0-9]+==|SUMMARY|Test unit written)' \
    <<<"$output" || true
  [ "$status" -eq 0 ] || { echo "fuzz: $t failed (exit $status)"; exit 1; }
done
