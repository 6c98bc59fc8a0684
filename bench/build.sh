#!/usr/bin/env bash
# Installs what the benchmarks need and builds the given targets (all when
# none are given) into build-bench/, Release, without the window:
#   bench/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON \
  -DQUORVEL_TESTS=OFF -DQUORVEL_UI=OFF > /dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build-bench -j2 "${targets[@]}" > /dev/null
