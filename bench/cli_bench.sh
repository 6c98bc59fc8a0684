#!/usr/bin/env bash
# Throughput of quorvel-cli on a 1 GB English file with one and with two
# threads, its peak memory streaming 2 GB from standard input, and ICU's
# sentence break iterator on the same file, side by side.
#   bench/cli_bench.sh [RUNS]   (default 5 runs of each, interleaved)
# Files go to $QUORVEL_BENCH_OUT (default /dev/shm), so that the disk does
# not set the pace; outputs are written to /dev/null and, for per-file
# runs, to a results file beside the input.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
bench/build.sh
cli=$(pwd)/build-bench/cli/quorvel-cli
icu=$(pwd)/build-bench/bench/accuracy/icu_sentences
out=${QUORVEL_BENCH_OUT:-/dev/shm}/quorvel-cli-bench
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

# Two 1 GB files: the generator's English (fixed seed), and the shared
# Project Gutenberg prose repeated to 1 GB.
build-bench/bench/make_corpus ascii "$out/generated.txt" 1000
prose=../shared/corpus/gutenberg-10mb.txt
files=(generated)
if [ -f "$prose" ]; then
  for _ in $(seq 100); do cat "$prose"; done | head -c 1048576000 > "$out/prose.txt"
  files+=(prose)
fi
printf '%s\n' Mr. Mrs. Dr. Prof. Capt. St. Gen. e.g. i.e. cf. vs. U.S.A. No. p. > "$out/abbrev.ini"
cd "$out"

seconds() { /usr/bin/time -f "%e" "$@" 2>&1 > /dev/null | tail -1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mbs() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", b / 1e6 / s }'; }

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Median of $runs runs each, interleaved; MB/s = 10^6 bytes per second of wall time."
printf '\n%-10s %-28s %8s %8s %10s\n' file run seconds MB/s "x ICU"
for name in "${files[@]}"; do
  file=$name.txt
  bytes=$(stat -c %s "$file")
  cat "$file" > /dev/null
  : > j1 ; : > j2 ; : > j1f ; : > j2f ; : > icu
  for _ in $(seq "$runs"); do
    seconds "$cli" -q -j 1 - < "$file" >> j1
    seconds "$cli" -q -j 2 - < "$file" >> j2
    seconds "$cli" -q -j 1 "$file" >> j1f
    seconds "$cli" -q -j 2 "$file" >> j2f
    seconds "$icu" "$file" >> icu
  done
  icu_s=$(median < icu)
  for run in "j1:-j 1, to /dev/null" "j2:-j 2, to /dev/null" "j1f:-j 1, results file" \
             "j2f:-j 2, results file" "icu:ICU, to /dev/null"; do
    key=${run%%:*}
    s=$(median < "$key")
    printf '%-10s %-28s %8s %8s %10s\n' "$name" "${run#*:}" "$s" "$(mbs "$bytes" "$s")" \
      "$(awk -v a="$icu_s" -v b="$s" 'BEGIN { printf "%.2f", a / b }')"
  done
  printf '%-10s %-28s %8s\n' "$name" "speed-up -j 2 over -j 1" \
    "$(awk -v a="$(median < j1)" -v b="$(median < j2)" 'BEGIN { printf "%.2f", a / b }') (stream), $(awk -v a="$(median < j1f)" -v b="$(median < j2f)" 'BEGIN { printf "%.2f", a / b }') (file)"
done

# Streaming: 2 GB through standard input, peak resident memory.
first=${files[0]}.txt
for jobs in 1 2; do
  kb=$(cat "$first" "$first" | /usr/bin/time -f "%M" "$cli" -q -j "$jobs" 2>&1 > /dev/null | tail -1)
  echo "streaming 2 GB from standard input, -j $jobs: peak resident memory $((kb / 1024)) MB"
done
