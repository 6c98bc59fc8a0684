#!/usr/bin/env bash
# Installs what is missing, builds, and runs quorvel-cli on the given files
# (or on standard input) in the current directory.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only the program is built; whatever else the build folder is set up for
# (the tests, say) stays as it is.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j2 --target quorvel-cli > /dev/null
root=$(pwd)
cd "$here"
exec "$root/build/cli/quorvel-cli" "$@"
