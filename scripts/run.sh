#!/usr/bin/env bash
# Installs what is missing, builds, and runs quorvel-cli on the given files
# (or on standard input) in the current directory.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQUORVEL_TESTS=OFF > /dev/null
root=$(pwd)
cd "$here"
exec "$root/build/cli/quorvel-cli" "$@"
