#!/usr/bin/env bash
# Corruption campaign: N damaged copies of an agenda database with 5,000 tasks,
# each opened as the agenda's start-up does, salvaged when it does not open,
# and opened again. MODE: mixed (flipped bytes, a zeroed page or a truncation)
# or tache-page (one data page of TACHE.dat damaged).
# usage: bench/campaigns/corruption.sh [COPIES] [SEED] [MODE]
set -euo pipefail
cd "$(dirname "$0")/../.."
copies=${1:-1000}
seed=${2:-1}
mode=${3:-mixed}
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_BENCH=ON >/dev/null
cmake --build build/bench -j2 --target bench_corruption
# The copies live in memory where the machine has /dev/shm: the campaign
# counts outcomes, and the syncs of every copy on a real disk make it
# ten times slower.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
build/bench/bench/bench_corruption "$work" "$copies" "$seed" 5000 "$mode"
