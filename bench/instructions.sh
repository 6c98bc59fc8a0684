#!/usr/bin/env bash
# Instructions per input byte of a whole command-line run, counted by
# callgrind, which counts the same whatever else the machine is doing:
#   quorvel-cli -q -j 1 -e utf-8 -r RULES -o - IN > /dev/null
# with the built-in abbreviation list, over the shared 10 MB of Project
# Gutenberg prose, doubled.
#   bench/instructions.sh [specified|extended]   (default: both)
# Valgrind hides vector extensions newer than AVX2, so the count is that of
# the 32-byte scan.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh quorvel-cli
cli=$(pwd)/build-bench/cli/quorvel-cli
prose=$(pwd)/../shared/corpus/gutenberg-10mb.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$prose" "$prose" > "$work/in.txt"
bytes=$(stat -c %s "$work/in.txt")
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(specified extended)
# From a folder with no abbrev.ini, and no user's list: the built-in one.
cd "$work"
for rules in "${sets[@]}"; do
  XDG_DATA_HOME="$work/none" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$cli" -q -j 1 -e utf-8 -r "$rules" -o - "$work/in.txt" > /dev/null 2> "$work/err"
  refs=$(grep -o 'refs: *[0-9,]*' "$work/err" | tr -dc '0-9')
  awk -v s="$rules" -v r="$refs" -v b="$bytes" \
    'BEGIN { printf "%s: %d instructions for %d bytes: %.2f per input byte\n", s, r, b, r / b }'
done
