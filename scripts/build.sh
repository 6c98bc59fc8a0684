#!/usr/bin/env bash
# Configures and builds (Release) into build/, or into the folder named by
# QUORVEL_BUILD_DIR. Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QUORVEL_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" > /dev/null
cmake --build "$dir" -j2
