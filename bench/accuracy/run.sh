#!/usr/bin/env bash
# Sentence-boundary accuracy of quorvel-cli (with the shipped abbreviation
# list and with an empty one, and by the extended rules), of ICU's sentence
# break iterator and of NLTK's Punkt trained on the treebank's training
# text, side by side, on data sets of the shape raw.txt + gold.txt; then
# the genre suite (genre.txt) by group, how many lines of fiction each
# rule set starts in lower case, and how many cuts the extended rules make
# in that prose with no end mark (markless_cuts):
#   bench/accuracy/run.sh [DATASET_DIR...]          the table
#   bench/accuracy/run.sh --errors DATASET_DIR      our wrong boundaries, by cause
# Default data sets: every development set in ../shared/gold (see
# bench/README.md for what it holds and how to make it; English's,
# ewt-dev and gum-dev, then the other languages'). A set's language is
# its name's first part (ewt and gum are English); English sets get every
# row above, the others quorvel-cli with --lang and, beside it, the peers'
# figures that the data's README gives for the set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
errors=0
if [ "${1:-}" = "--errors" ]; then errors=1; shift; fi
sets=()
for d in "$@"; do sets+=("$(cd "$d" && pwd)"); done
gold=$root/../shared/gold
if [ ${#sets[@]} -eq 0 ]; then
  sets=("$gold/ewt-dev" "$gold/gum-dev")
  for d in "$gold"/*-dev; do
    case ${d##*/} in ewt-dev | gum-dev) ;; *) sets+=("$d") ;; esac
  done
fi
# The language of a set, by its name: «de-gsd-dev» is German.
language_of() {
  case ${1##*/} in
    ewt-* | gum-*) echo en ;;
    *) echo "${1##*/}" | cut -d- -f1 ;;
  esac
}
# The peers' F1 for a set from the data's README: «floor .965  ICU .968 ...».
peers_of() {
  local readme=$gold/README.md
  [ -f "$readme" ] || return 0
  awk -F'|' -v set="$1" '
    /^\| set \|/ { seen = 1; for (i = 3; i < NF; i++) { h = $i; gsub(/ /, "", h); name[i] = h } }
    seen && $2 ~ "^ " set " $" { out = ""; for (i = 3; i < NF; i++) { v = $i; gsub(/ /, "", v); out = out sprintf("%s %s  ", name[i], v) } print out }
  ' "$readme"
}
cd "$root"
build=${QUORVEL_BUILD:-build-bench}
scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DQUORVEL_TESTS=OFF -DQUORVEL_UI=OFF \
  > /dev/null
cmake --build "$build" -j2 --target quorvel-cli score_boundaries icu_sentences markless_cuts > /dev/null
cli=$root/$build/cli/quorvel-cli
score=$root/$build/bench/accuracy/score_boundaries
icu=$root/$build/bench/accuracy/icu_sentences
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: > "$tmp/empty.ini"

if [ $errors -eq 1 ]; then
  for set in "${sets[@]}"; do
    for rules in specified extended; do
      lang=$(language_of "$set")
      [ "$lang" = en ] || [ $rules = extended ] || continue
      echo "# ${set##*/}: boundaries quorvel-cli --rules $rules --lang $lang gets wrong with abbrev.ini"
      "$cli" -q -r $rules --lang "$lang" -a abbrev.ini < "$set/raw.txt" > "$tmp/out"
      "$score" "$tmp/out" "$set" --errors abbrev.ini
    done
  done
  exit 0
fi

printf '%-26s %-20s   %-20s   %s\n' "" "all boundaries" "inner boundaries" "sentences"
printf '%-26s %6s %6s %6s   %6s %6s %6s   %6s\n' "system" P R F1 P R F1 exact
for set in "${sets[@]}"; do
  name=${set##*/}
  lang=$(language_of "$set")
  if [ "$lang" != en ]; then
    "$cli" -q --lang "$lang" -a abbrev.ini < "$set/raw.txt" > "$tmp/extended"
    "$score" "$tmp/extended" "$set" "$name quorvel --lang $lang"
    peers=$(peers_of "$name")
    [ -z "$peers" ] || printf '    peers (F1, all): %s\n' "$peers"
    continue
  fi
  "$cli" -q -a abbrev.ini < "$set/raw.txt" > "$tmp/ours"
  "$cli" -q -a "$tmp/empty.ini" < "$set/raw.txt" > "$tmp/empty"
  "$cli" -q -r extended -a abbrev.ini < "$set/raw.txt" > "$tmp/extended"
  "$icu" "$set/raw.txt" > "$tmp/icu"
  "$score" "$tmp/ours" "$set" "$name quorvel"
  "$score" "$tmp/empty" "$set" "$name quorvel, no list"
  "$score" "$tmp/extended" "$set" "$name quorvel, extended"
  "$score" "$tmp/icu" "$set" "$name ICU"
  # Punkt, trained on the same treebank's training text, when it is there.
  train=${set%-*}-train
  if [ -f "$train/raw.txt" ]; then
    /usr/bin/python3 "$here/punkt_sentences.py" "$train/raw.txt" "$set/raw.txt" > "$tmp/punkt"
    "$score" "$tmp/punkt" "$set" "$name NLTK Punkt"
  fi
done

echo
/usr/bin/python3 "$here/genre.py" "$cli" --abbrev abbrev.ini

# Fiction: a line that starts in lower case is, as a rule, a sentence cut
# apart («"Home!" | he cried.»).
fiction=$root/../shared/corpus/gutenberg-10mb.txt
if [ -f "$fiction" ]; then
  echo
  echo "fiction (${fiction##*/}, --format plain): lines starting in lower case"
  for rules in specified extended; do
    "$cli" -q -r $rules -a abbrev.ini -f plain -o - "$fiction" > "$tmp/fiction"
    printf '  %-10s %6d of %d\n' "$rules" "$(grep -c '^[a-z]' "$tmp/fiction")" "$(wc -l < "$tmp/fiction")"
  done
  # Mail and web text's boundaries without an end mark hardly ever occur
  # in prose: what the rules for them cut there is wrong, or a separator.
  echo "fiction: cuts the extended rules make with no end mark (sign-offs, stamps, addresses, separators)"
  "$root/$build/bench/accuracy/markless_cuts" abbrev.ini "$fiction"
fi
