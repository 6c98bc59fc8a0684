#!/usr/bin/env bash
# Chooses the shipped abbreviation list from candidates.txt by measurement
# on the development sets, writes it to abbrev.ini at the repository root,
# and prints the evidence for every family and every entry that mattered.
#   bench/accuracy/tune.sh [DATASET_DIR...]   (default: ../shared/gold/*-dev)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"
build=${QUORVEL_BUILD:-build-bench}
scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DQUORVEL_TESTS=OFF -DQUORVEL_UI=OFF \
  > /dev/null
cmake --build "$build" -j2 --target quorvel-cli score_boundaries > /dev/null
cli=$root/$build/cli/quorvel-cli
score=$root/$build/bench/accuracy/score_boundaries
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=("$root"/../shared/gold/*-dev)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Right and wrong cuts, summed over the sets, with the list in file $1.
counts() {
  local right=0 wrong=0 tp fp fn
  for set in "${sets[@]}"; do
    "$cli" -q -j 1 -a "$1" < "$set/raw.txt" > "$tmp/out"
    read -r tp fp fn < <("$score" "$tmp/out" "$set" --counts)
    right=$((right + tp))
    wrong=$((wrong + fp))
  done
  echo "$right $wrong"
}

# The candidates: family of each entry, and the entries always kept.
declare -a entries families forced
family=""
while IFS= read -r line; do
  case "$line" in
    "#"* | "") ;;
    "= "*) family=${line#= } ;;
    "! "*) entries+=("${line#! }"); families+=("$family"); forced+=("${line#! }") ;;
    *) entries+=("$line"); families+=("$family") ;;
  esac
done < "$here/candidates.txt"

# list FILE, then entries to leave out: writes the remaining entries.
write_list() {
  local file=$1 i out skip; shift
  : > "$file"
  for i in "${!entries[@]}"; do
    skip=0
    for out in "$@"; do [ "$out" = "$i" ] && skip=1; done
    [ $skip -eq 1 ] || printf '%s\n' "${entries[$i]}" >> "$file"
  done
}
members() { for i in "${!entries[@]}"; do [ "${families[$i]}" = "$1" ] && echo "$i"; done; }
is_forced() { for f in "${forced[@]}"; do [ "$f" = "$1" ] && return 0; done; return 1; }

echo "Sets: ${sets[*]##*/}"
: > "$tmp/empty"
read -r r0 w0 < <(counts "$tmp/empty")
write_list "$tmp/all"
read -r rall wall < <(counts "$tmp/all")
echo "Empty list: $r0 right cuts, $w0 wrong. All candidates: $rall right, $wall wrong."
echo
echo "Families (each left out of all candidates): wrong cuts it prevents, right cuts it removes"
declare -a dropped
for fam in $(printf '%s\n' "${families[@]}" | awk '!seen[$0]++' | tr ' ' '_'); do
  fam=${fam//_/ }
  mapfile -t idx < <(members "$fam")
  write_list "$tmp/list" "${idx[@]}"
  read -r r w < <(counts "$tmp/list")
  prevents=$((w - wall)); removes=$((r - rall))
  verdict=kept
  if [ $prevents -le $removes ]; then verdict=dropped; dropped+=("${idx[@]}"); fi
  printf '  %-44s %4d %4d  %s\n' "$fam" "$prevents" "$removes" "$verdict"
done

write_list "$tmp/kept" "${dropped[@]}"
read -r rk wk < <(counts "$tmp/kept")
echo
echo "Entries of kept families that matter (each left out of the kept list):"
declare -a dropped_members
for i in "${!entries[@]}"; do
  for d in "${dropped[@]}"; do [ "$d" = "$i" ] && continue 2; done
  write_list "$tmp/list" "${dropped[@]}" "$i"
  read -r r w < <(counts "$tmp/list")
  prevents=$((w - wk)); removes=$((r - rk))
  [ $prevents -eq 0 ] && [ $removes -eq 0 ] && continue
  verdict=kept
  if [ $removes -gt $prevents ]; then
    if is_forced "${entries[$i]}"; then verdict="kept (promised)"; else verdict=dropped; fi
  fi
  [ "$verdict" = dropped ] && dropped_members+=("$i")
  printf '  %-12s prevents %3d wrong, removes %3d right  %s\n' "${entries[$i]}" "$prevents" \
    "$removes" "$verdict"
done
dropped+=("${dropped_members[@]}")
# Promised entries stay even in a dropped family.
keep_forced=()
for d in "${dropped[@]}"; do is_forced "${entries[$d]}" || keep_forced+=("$d"); done
write_list "$root/abbrev.ini" "${keep_forced[@]}"
read -r rf wf < <(counts "$root/abbrev.ini")
echo
echo "Shipped list: $(wc -l < "$root/abbrev.ini") entries; $rf right cuts ($((rf - r0)) against the empty list), $wf wrong ($((wf - w0)))."
