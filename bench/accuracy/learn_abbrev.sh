#!/usr/bin/env bash
# What abbreviations learned without supervision do for accuracy:
# quorvel-cli --learn-abbreviations reads the raw text of the English
# training sets (raw.txt, never their gold sentences) and the 10 MB
# corpus; the candidates are added to the shipped list with -A, and each
# English development set is scored before and after, by both rule sets.
#   bench/accuracy/learn_abbrev.sh                the figures, with the ten best
#   bench/accuracy/learn_abbrev.sh --tune         candidates by score, on the
#                                                 training sets only: where the
#                                                 learner's threshold comes from
# (--tune sees only what scores at least the learner's own threshold,
# Threshold in engine/rules/AbbrevLearner.cpp: lower it there to look below.)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tune=0
if [ "${1:-}" = "--tune" ]; then tune=1; shift; fi
cd "$root"
build=${QUORVEL_BUILD:-build-bench}
if [ -z "${QUORVEL_BUILD:-}" ]; then
  scripts/install-deps.sh --bench
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DQUORVEL_TESTS=OFF -DQUORVEL_UI=OFF \
    > /dev/null
fi
cmake --build "$build" -j2 --target quorvel-cli score_boundaries > /dev/null
cli=$root/$build/cli/quorvel-cli
score=$root/$build/bench/accuracy/score_boundaries
gold=$root/../shared/gold
corpus=$root/../shared/corpus/gutenberg-10mb.txt
texts=("$gold/ewt-train/raw.txt" "$gold/gum-train/raw.txt" "$corpus")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

start=$(date +%s.%N)
"$cli" -v --learn-abbreviations -a abbrev.ini "${texts[@]}" > "$tmp/learned.tsv" 2> /dev/null
end=$(date +%s.%N)
cut -f1 "$tmp/learned.tsv" > "$tmp/learned.ini"
bytes=$(cat "${texts[@]}" | wc -c)

# P, R and F1 of all boundaries, with abbrev.ini and the extra list in $2
# (none: nothing added).
figures() {
  local set=$1 rules=$2 extra=${3:-}
  if [ -n "$extra" ]; then
    "$cli" -q -r "$rules" -a abbrev.ini -A "$extra" < "$set/raw.txt" > "$tmp/out"
  else
    "$cli" -q -r "$rules" -a abbrev.ini < "$set/raw.txt" > "$tmp/out"
  fi
  "$score" "$tmp/out" "$set" x | awk '{ print $(NF-6), $(NF-5), $(NF-4) }'
}

if [ $tune -eq 1 ]; then
  # Each threshold's candidates (those scoring at least it) added, on the
  # training sets the learning read.
  printf '%-10s %6s   %-30s   %-30s\n' "" "" "specified P R F1" "extended P R F1"
  for threshold in 2 5 10 20; do
    awk -F'\t' -v t="$threshold" '$4 >= t { print $1 }' "$tmp/learned.tsv" > "$tmp/at.ini"
    for set in "$gold/ewt-train" "$gold/gum-train"; do
      printf 'score>=%-4s %4d  %-14s' "$threshold" "$(wc -l < "$tmp/at.ini")" "${set##*/}"
      for rules in specified extended; do
        printf '   %s -> %s' "$(figures "$set" $rules)" "$(figures "$set" $rules "$tmp/at.ini")"
      done
      echo
    done
  done
  exit 0
fi

printf 'learned from %s MB of raw text in %.1f s: %d candidates\n' \
  "$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')" "$(echo "$end - $start" | bc)" \
  "$(wc -l < "$tmp/learned.ini")"
echo "the ten best (entry, uses with a period, score, uses without, an example):"
head -10 "$tmp/learned.tsv" | awk -F'\t' '{ printf "  %-10s %6d %8.2f %4d   %s\n", $1, $2, $4, $5, $3 }'
echo
printf '%-10s %-10s   %-20s   %-20s\n' set rules "before (P R F1)" "after -A (P R F1)"
for set in "$gold/ewt-dev" "$gold/gum-dev"; do
  for rules in specified extended; do
    printf '%-10s %-10s   %-20s   %-20s\n' "${set##*/}" $rules "$(figures "$set" $rules)" \
      "$(figures "$set" $rules "$tmp/learned.ini")"
  done
done
