#!/usr/bin/env bash
# A library user's machine: without Qt, GoogleTest and pybind11 the build
# leaves the window, the tests and the Python package out, one line each,
# and builds the library and the command line; asking for the window there
# is an error.
#   optional_parts_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
without=(-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON)

# Debug: this checks what is built, not how fast it runs.
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${without[@]}" \
  > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configuring fails"; }
for part in QUORVEL_UI QUORVEL_TESTS QUORVEL_PYTHON; do
  grep -q "^-- $part: .* not found, so it is left out" "$work/configure.log" ||
    fail "no line says $part is left out"
done
cmake --build "$work/build" -j2 --target quorvel-cli quorvel_library > "$work/build.log" 2>&1 ||
  { tail -20 "$work/build.log"; fail "the library and the command line do not build"; }
[ "$(echo 'It rained. We left.' | "$work/build/cli/quorvel-cli" -q -f plain)" = \
  "$(printf 'It rained.\nWe left.')" ] || fail "the command line built so does not cut"

if cmake -S "$source" -B "$work/asked" -G Ninja "${without[@]}" -DQUORVEL_UI=ON \
     > "$work/asked.log" 2>&1; then
  fail "-DQUORVEL_UI=ON without Qt configures"
fi
grep -q "QUORVEL_UI=ON, but Qt 6 Widgets or xcb was not found" "$work/asked.log" ||
  fail "the error does not say what is missing"
echo "ok"
