#!/usr/bin/env bash
# Builds the benchmarks, makes the corpora (once; kept in bench/data/), and
# prints throughput (MB/s, one core) and peak memory.
#   bench/run.sh [benchmark options, e.g. --benchmark_filter=ascii]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON \
  -DQUORVEL_TESTS=OFF > /dev/null
cmake --build build-bench -j2
data=bench/data
mkdir -p "$data"
[ -f "$data/mixed-100mb.txt" ] || build-bench/bench/make_corpus mixed "$data/mixed-100mb.txt" 100
[ -f "$data/ascii-100mb.txt" ] || build-bench/bench/make_corpus ascii "$data/ascii-100mb.txt" 100
prose=../shared/corpus/gutenberg-10mb.txt
if [ -f "$prose" ] && [ ! -f "$data/gutenberg-100mb.txt" ]; then
  for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$prose"; done > "$data/gutenberg-100mb.txt"
fi
# A few entries, as a user's list would have; the splitter's cost barely
# depends on the list's size, since each lookup is one hash probe.
printf '%s\n' Mr. Mrs. Dr. Prof. Capt. St. Gen. e.g. i.e. cf. vs. U.S.A. No. p. > "$data/abbrev.ini"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
# One core, the same one throughout: the figures are single-core ones, and
# moving between cores only adds noise.
pin=()
if command -v taskset > /dev/null && [ "$(nproc)" -gt 1 ]; then pin=(taskset -c "$(($(nproc) - 1))"); fi
"${pin[@]}" build-bench/bench/segment_bench "$data" "$@"
