#!/usr/bin/env bash
# Crash campaign: a writer appending tasks is killed with SIGKILL; the file is
# then opened, repaired when it does not open, and opened again.
# usage: bench/campaigns/crash.sh [ROUNDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-200}
seed=${2:-1}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target bench_crash
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/bench_crash "$work" "$rounds" "$seed"
