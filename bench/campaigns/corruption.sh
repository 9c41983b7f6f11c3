#!/usr/bin/env bash
# Corruption campaign: N damaged copies of an agenda database with 5,000 tasks,
# each opened, repaired when it does not open, and opened again.
# usage: bench/campaigns/corruption.sh [COPIES] [SEED] [DELETE_CORRUPTED]
set -euo pipefail
cd "$(dirname "$0")/../.."
copies=${1:-1000}
seed=${2:-1}
delete_corrupted=${3:-0}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target bench_corruption
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/bench_corruption "$work" "$copies" "$seed" 5000 "$delete_corrupted"
