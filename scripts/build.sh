#!/usr/bin/env bash
# Release build of the programs and tools into build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMBREL_TESTS=OFF >/dev/null
cmake --build build/release -j2
