#!/usr/bin/env bash
# What a very large abbreviation list costs: quorvel-cli with a list of two
# million entries (20 MB) on a one-line input, peak resident memory and wall
# time, with one and two threads and with the extended rules.
#   bench/list_memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh quorvel-cli
cli=$(pwd)/build-bench/cli/quorvel-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 2000000; i++) printf "W%07d.\n", i }' > "$work/list.ini"
echo "It rained. We stayed home." > "$work/in.txt"
size=$(stat -c %s "$work/list.ini")
printf 'list of 2000000 entries, %.1f MB\n' "$(awk -v b="$size" 'BEGIN { print b / 1e6 }')"
for options in "-j 1" "-j 2" "-j 2 -r extended"; do
  # shellcheck disable=SC2086
  /usr/bin/time -f '%M %e' -o "$work/time" "$cli" -q $options -a "$work/list.ini" -o - \
    "$work/in.txt" > /dev/null
  read -r kb seconds < "$work/time"
  awk -v o="$options" -v kb="$kb" -v s="$seconds" -v b="$size" \
    'BEGIN { printf "%-18s %6.1f MB peak (%.1f x the list)  %5.2f s\n", o, kb / 1024, kb * 1024 / b, s }'
done
