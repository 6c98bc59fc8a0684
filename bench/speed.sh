#!/usr/bin/env bash
# Whole processes on 100 MB of prose (the shared Project Gutenberg text ten
# times), results to /dev/null, side by side with ICU's sentence break
# iterator in the same run: quorvel-cli with one thread and ICU pinned to
# one core, and quorvel-cli with two threads; then, on one core, the
# extended rules and the plain and jsonl forms beside the default run.
#   bench/speed.sh [RUNS]   (default 15 runs of each, interleaved; medians)
# Then each language on its own text, and --lang auto beside it
# (QUORVEL_LANG_RUNS runs each, default 5).
# The file lies in $QUORVEL_BENCH_OUT (default /dev/shm), so the disk does
# not set the pace.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bench/build.sh quorvel-cli icu_sentences
cli=$(pwd)/build-bench/cli/quorvel-cli
icu=$(pwd)/build-bench/bench/accuracy/icu_sentences
out=${QUORVEL_BENCH_OUT:-/dev/shm}/quorvel-speed
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT
prose=../shared/corpus/gutenberg-10mb.txt
for _ in $(seq 10); do cat "$prose"; done > "$out/prose.txt"
: > "$out/EMPTY"
bytes=$(stat -c %s "$out/prose.txt")
cat "$out/prose.txt" > /dev/null
core=$(($(nproc) - 1))

# Wall time in seconds, to the microsecond (time(1) gives only hundredths).
seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > "$out/j1"
: > "$out/j2"
: > "$out/icu"
: > "$out/extended"
: > "$out/plain"
: > "$out/jsonl"
one() { seconds taskset -c "$core" "$cli" -q -j 1 -a "$out/EMPTY" "$@" -o - "$out/prose.txt"; }
for _ in $(seq "$runs"); do
  one >> "$out/j1"
  seconds "$cli" -q -j 2 -a "$out/EMPTY" -o - "$out/prose.txt" >> "$out/j2"
  seconds taskset -c "$core" "$icu" "$out/prose.txt" >> "$out/icu"
  one -r extended >> "$out/extended"
  one -f plain >> "$out/plain"
  one -f jsonl >> "$out/jsonl"
done
j1=$(median < "$out/j1")
j2=$(median < "$out/j2")
icu_s=$(median < "$out/icu")
ext=$(median < "$out/extended")
plain=$(median < "$out/plain")
jsonl=$(median < "$out/jsonl")
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "100 MB of prose, results to /dev/null; medians of $runs interleaved runs"
awk -v b="$bytes" -v j1="$j1" -v j2="$j2" -v icu="$icu_s" -v ext="$ext" -v plain="$plain" \
  -v jsonl="$jsonl" 'BEGIN {
  printf "quorvel-cli -j 1, one core  %6.3f s %7.0f MB/s  %.2f x ICU\n", j1, b / 1e6 / j1, icu / j1
  printf "quorvel-cli -j 2            %6.3f s %7.0f MB/s  %.2f x -j 1\n", j2, b / 1e6 / j2, j1 / j2
  printf "ICU, one core               %6.3f s %7.0f MB/s\n", icu, b / 1e6 / icu
  printf "-r extended, one core       %6.3f s %7.0f MB/s  %.2f x ICU\n", ext, b / 1e6 / ext, icu / ext
  printf "-f plain, one core          %6.3f s %7.0f MB/s  %.2f x the default\n", plain, b / 1e6 / plain, plain / j1
  printf "-f jsonl, one core          %6.3f s %7.0f MB/s  %.2f x the default\n", jsonl, b / 1e6 / jsonl, jsonl / j1
}'

# Each language on its own text: a development set of ../shared/gold
# repeated to 100 MB, by the extended rules with --lang, beside English's
# extended rules on English text of the same kind (ewt-dev), and --lang
# auto on the same text beside the language given.
gold=../shared/gold
if [ -d "$gold" ]; then
  lang_runs=${QUORVEL_LANG_RUNS:-5}
  echo
  echo "Each language's development text repeated to 100 MB, one core, medians of $lang_runs runs"
  rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", b / 1e6 / s }'; }
  english=0
  for pair in en:ewt-dev de:de-gsd-dev fr:fr-gsd-dev es:es-gsd-dev pt:pt-gsd-dev ru:ru-gsd-dev \
    zh:zh-gsdsimp-dev ja:ja-gsd-dev; do
    lang=${pair%%:*} set=${pair#*:}
    [ -f "$gold/$set/raw.txt" ] || continue
    : > "$out/lang.txt"
    while [ "$(stat -c %s "$out/lang.txt")" -lt 100000000 ]; do cat "$gold/$set/raw.txt" >> "$out/lang.txt"; done
    size=$(stat -c %s "$out/lang.txt")
    : > "$out/given"
    : > "$out/auto"
    for _ in $(seq "$lang_runs"); do
      seconds taskset -c "$core" "$cli" -q -j 1 -a "$out/EMPTY" -r extended --lang "$lang" -f plain \
        -o - "$out/lang.txt" >> "$out/given"
      seconds taskset -c "$core" "$cli" -q -j 1 -a "$out/EMPTY" -r extended --lang auto -f plain \
        -o - "$out/lang.txt" >> "$out/auto"
    done
    given=$(rate "$size" "$(median < "$out/given")")
    auto=$(rate "$size" "$(median < "$out/auto")")
    [ "$lang" = en ] && english=$given
    awk -v l="$lang" -v s="$set" -v g="$given" -v a="$auto" -v e="$english" 'BEGIN {
      printf "--lang %-2s on %-15s %5d MB/s  %.2f x English   --lang auto %5d MB/s  %.2f x given\n",
        l, s, g, g / e, a, a / g
    }'
  done
fi
