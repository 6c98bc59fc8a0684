#!/usr/bin/env bash
# Instructions per input byte of a whole command-line run, counted by
# callgrind, which counts the same whatever else the machine is doing:
#   quorvel-cli -q -j 1 -e utf-8 -a EMPTY -o - IN > /dev/null
# over the shared 10 MB of Project Gutenberg prose, doubled.
#   bench/instructions.sh
# Valgrind hides vector extensions newer than AVX2, so the count is that of
# the 32-byte scan.
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh quorvel-cli
cli=$(pwd)/build-bench/cli/quorvel-cli
prose=../shared/corpus/gutenberg-10mb.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$prose" "$prose" > "$work/in.txt"
: > "$work/EMPTY"
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
  "$cli" -q -j 1 -e utf-8 -a "$work/EMPTY" -o - "$work/in.txt" > /dev/null 2> "$work/err"
refs=$(grep -o 'refs: *[0-9,]*' "$work/err" | tr -dc '0-9')
bytes=$(stat -c %s "$work/in.txt")
awk -v r="$refs" -v b="$bytes" \
  'BEGIN { printf "%d instructions for %d bytes: %.2f per input byte\n", r, b, r / b }'
