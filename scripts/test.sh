#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on
# any failure.
#   scripts/test.sh              the suite, in build/
#   scripts/test.sh --sanitize   the suite built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
# Warnings fail the build. The plain suite builds the benchmarks too, for
# the accuracy scorer's tests.
if [ $sanitize -eq 1 ]; then
  scripts/install-deps.sh
  export QUORVEL_BUILD_DIR=build-asan
  scripts/build.sh -DQUORVEL_TESTS=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_WERROR=ON
  # Leaks inside system libraries we do not own are listed in the
  # suppressions file; anything of ours fails the run.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  cd build-asan
else
  scripts/install-deps.sh --bench
  scripts/build.sh -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=ON -DQUORVEL_WERROR=ON
  cd build
fi
ctest --output-on-failure -j2
