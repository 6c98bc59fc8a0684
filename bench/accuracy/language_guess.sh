#!/usr/bin/env bash
# The language guess of --lang auto (engine/rules/LanguageGuess.h).
#
#   bench/accuracy/language_guess.sh [--errors] [--mixed]
#     on every development set of ../shared/gold, the share of paragraphs
#     (lines of raw.txt) of 50 characters or more whose language it names:
#     alone, and in turn as a run of --lang auto takes them (the paragraph
#     before's language likely, and taken when the guess cannot tell), by
#     set and in all; --mixed adds the sets' paragraphs interleaved, in
#     runs of one to four, and --errors prints every paragraph missed.
#     The frequent words it reads are learned from the training sets alone
#     (bench/accuracy/learn_frequent_words.py): never tune on these.
#
#   bench/accuracy/language_guess.sh --speed [RUNS]
#     what --lang auto costs beside the language given: quorvel-cli -q -j 1
#     -f plain -o - on 100 MB made of a development set (German, English,
#     Chinese), results to /dev/null, RUNS interleaved runs (default 5) of
#     each; medians of the wall time and of the processor time. English is
#     given both ways: --lang en (the specified rules, its default) and
#     --lang en -r extended (the rules --lang auto cuts English by).
#
# Builds into build-bench (bench/build.sh), or into $QUORVEL_BUILD when set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
gold=$root/../shared/gold
cd "$root"
# Builds the targets and names the build folder.
build_targets() {
  if [ -n "${QUORVEL_BUILD:-}" ]; then
    local dir=$QUORVEL_BUILD targets=()
    case $dir in /*) ;; *) dir=$root/$dir ;; esac
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$dir" -j2 "${targets[@]}" > /dev/null
    echo "$dir"
  else
    bench/build.sh "$@" >&2
    echo "$root/build-bench"
  fi
}

if [ "${1:-}" = "--speed" ]; then
  runs=${2:-5}
  build=$(build_targets quorvel-cli)
  cli=$build/cli/quorvel-cli
  out=${QUORVEL_BENCH_OUT:-/dev/shm}/quorvel-language-guess
  mkdir -p "$out"
  trap 'rm -rf "$out"' EXIT
  # Wall and processor seconds of one run, results to /dev/null.
  seconds() {
    local start=$EPOCHREALTIME
    local cpu
    cpu=$( { /usr/bin/time -f '%U %S' "$cli" -q -j 1 -f plain -o - "$@" > /dev/null; } 2>&1)
    awk -v a="$start" -v b="$EPOCHREALTIME" -v c="$cpu" \
      'BEGIN { split(c, t, " "); printf "%.6f %.2f\n", b - a, t[1] + t[2] }'
  }
  median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "100 MB of a development set repeated, one thread, medians of $runs interleaved runs"
  printf '%-14s %-24s %9s %9s %9s\n' "text" "run" "wall s" "cpu s" "speed"
  for pair in de-gsd-dev:de ewt-dev:en zh-gsdsimp-dev:zh; do
    set_name=${pair%:*}
    code=${pair#*:}
    text=$out/$set_name.txt
    : > "$text"
    while [ "$(stat -c %s "$text")" -lt 100000000 ]; do cat "$gold/$set_name/raw.txt" >> "$text"; done
    given=("--lang $code")
    [ "$code" = en ] && given+=("--lang en -r extended")
    given+=("--lang auto")
    for i in "${!given[@]}"; do : > "$out/run$i"; done
    for _ in $(seq "$runs"); do
      for i in "${!given[@]}"; do
        # shellcheck disable=SC2086
        seconds ${given[$i]} "$text" >> "$out/run$i"
      done
    done
    last=$((${#given[@]} - 1))
    auto_wall=$(cut -d' ' -f1 "$out/run$last" | median)
    auto_cpu=$(cut -d' ' -f2 "$out/run$last" | median)
    for i in "${!given[@]}"; do
      wall=$(cut -d' ' -f1 "$out/run$i" | median)
      cpu=$(cut -d' ' -f2 "$out/run$i" | median)
      speed=""
      [ "$i" -lt "$last" ] && speed=$(awk -v g="$wall" -v a="$auto_wall" -v gc="$cpu" -v ac="$auto_cpu" \
        'BEGIN { printf "auto %.2fx (cpu %.2fx)", g / a, gc / ac }')
      printf '%-14s %-24s %9.3f %9.2f   %s\n' "$set_name" "${given[$i]}" "$wall" "$cpu" "$speed"
    done
  done
  exit 0
fi

build=$(build_targets language_guess)
sets=()
for pair in en:ewt-dev en:gum-dev de:de-gsd-dev fr:fr-gsd-dev fr:fr-sequoia-dev es:es-gsd-dev \
  pt:pt-bosque-dev pt:pt-gsd-dev ru:ru-gsd-dev ru:ru-taiga-dev zh:zh-gsdsimp-dev ja:ja-gsd-dev; do
  sets+=("${pair%%:*}=$gold/${pair#*:}")
done
"$build/bench/accuracy/language_guess" "$@" "${sets[@]}"
