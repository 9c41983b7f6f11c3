#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them (all, or those named).
# A benchmark that fails is reported and the others still run; the script
# then exits non-zero. The reliability campaigns (bench/campaigns/NAME.sh,
# program bench_NAME) need a folder and counts: run without names, each goes
# through its script with a small count (CAMPAIGN_COUNT, default 5); named,
# it runs the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_TESTS=OFF -DOMBREL_BENCH=ON >/dev/null
cmake --build build/bench -j2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/bench/bench -maxdepth 1 -type f -executable -name 'bench_*' -printf '%f\n' | sort)
fi
failed=()
for t in "${targets[@]}"; do
  echo "== $t"
  campaign="bench/campaigns/${t#bench_}.sh"
  if [ -x "$campaign" ]; then
    "$campaign" "${CAMPAIGN_COUNT:-5}" || failed+=("$t")
  else
    build/bench/bench/"$t" || failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
