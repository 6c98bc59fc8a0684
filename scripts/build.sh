#!/usr/bin/env bash
# Configures and builds (Release) into build/, or into the folder named by
# QUORVEL_BUILD_DIR. Extra arguments go to cmake. Of the configure step's
# report only the parts it leaves out are shown (and any warning or error);
# the build shows Ninja's progress.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QUORVEL_BUILD_DIR:-build}
echo "build.sh: configuring and building $dir/"
report=$(cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@")
grep -F 'left out' <<< "$report" || true
cmake --build "$dir" -j2
