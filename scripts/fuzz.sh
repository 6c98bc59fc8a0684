#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (installing it when missing) and
# runs each from its seeds for the given time:
#   scripts/fuzz.sh SECONDS [TARGET...]     targets: linefile halfwidth
#                                           matchers extended regexpr
#                                           regreplace widths
# The seeds in fuzz/corpus/ are only read; what a run finds goes to
# build-fuzz/corpus/TARGET, and an input that fails a check to
# build-fuzz/findings/. Exits non-zero when any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(linefile halfwidth matchers extended regexpr regreplace widths)

scripts/install-deps.sh --fuzz
CC=clang CXX=clang++ QUORVEL_BUILD_DIR=build-fuzz scripts/build.sh \
  -DQUORVEL_FUZZ=ON -DQUORVEL_UI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_WERROR=ON > /dev/null

mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  log=build-fuzz/fuzz-$target.log
  # -timeout: one input may take at most 10 s, so a search that runs away
  # counts as a finding.
  if build-fuzz/fuzz/fuzz_"$target" "$work" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "fuzz_$target: ${runs:-?} inputs in ${seconds} s, nothing found"
  else
    status=1
    echo "fuzz_$target: FAILED; see $log and build-fuzz/findings/" >&2
    grep -E 'property failed|ERROR: (AddressSanitizer|libFuzzer)|runtime error' "$log" | head -5 >&2 || true
  fi
done
exit $status
