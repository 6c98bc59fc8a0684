#!/usr/bin/env bash
# Renders the window's two tabs, the list filled from a small sample folder,
# to PNG files in the folder given (created if missing):
#   scripts/screenshot.sh docs
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshot.sh OUTPUT_FOLDER" >&2
  exit 2
fi
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQUORVEL_TESTS=ON > /dev/null

# A fixed, short path, so the pictures show no random folder name.
sample=/tmp/quorvel-sample
rm -rf "$sample"
trap 'rm -rf "$sample"' EXIT
mkdir -p "$sample/novels"
for name in chapter0{1..9}.txt chapter10.txt epilogue.TXT notes.txt preface.txt; do
  printf 'Nobody rang the bell. Some days the tower stays quiet.\n' > "$sample/novels/$name"
done
xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/window_shots "$sample/novels" "$out"
