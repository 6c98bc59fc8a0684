#!/usr/bin/env bash
# The C++ library as someone else's program finds it: installed into a
# temporary prefix, then an outside program built against it with CMake's
# find_package and with pkg-config, and run.
# With "python", the Python package is checked too: installed into the
# prefix's site-packages and importable from there.
#   library_test.sh BUILD_DIR VERSION [python]
set -euo pipefail
build=$1
version=$2
python=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expected=$(printf 'It rained.\nWe stayed home.\ni left.\n%s' "$version")

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
[ -f "$prefix/include/quorvel/quorvel.h" ] || fail "no header"
[ ! -e "$prefix/include/quorvel/unSentenceSegment.h" ] || fail "an engine header is installed"

cmake -S "$here/library" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > /dev/null ||
  fail "find_package(Quorvel) fails"
cmake --build "$work/cmake" > /dev/null || fail "the CMake build fails"
[ "$("$work/cmake/outside")" = "$expected" ] || fail "the CMake-built program says $("$work/cmake/outside")"

pc=$(find "$prefix" -name quorvel.pc)
[ -n "$pc" ] || fail "no quorvel.pc"
export PKG_CONFIG_PATH=$(dirname "$pc")
[ "$(pkg-config --modversion quorvel)" = "$version" ] || fail "pkg-config gives another version"
libdir=$(pkg-config --variable=libdir quorvel)
# shellcheck disable=SC2046
c++ -std=c++17 -pedantic-errors -o "$work/outside-pc" "$here/library/outside.cpp" \
  $(pkg-config --cflags --libs quorvel) || fail "the pkg-config build fails"
# Built against a prefix the loader does not search, the program finds the
# library as docs/library.md says: by LD_LIBRARY_PATH, or by the rpath
# pkg-config's libdir gives.
[ "$(LD_LIBRARY_PATH=$libdir "$work/outside-pc")" = "$expected" ] ||
  fail "the pkg-config-built program differs"
# shellcheck disable=SC2046
c++ -std=c++17 -pedantic-errors -o "$work/outside-rpath" "$here/library/outside.cpp" \
  $(pkg-config --cflags --libs quorvel) -Wl,-rpath,"$(pkg-config --variable=libdir quorvel)" ||
  fail "the pkg-config build with an rpath fails"
[ "$("$work/outside-rpath")" = "$expected" ] || fail "the program built with an rpath differs"

# The default segmenter cuts as quorvel-cli does where it finds no list
# file (both use the built-in list), and segmenting files leaves the
# program's own signal handlers alone.
printf 'I met Mr. Smith today. Dr. Quill came at 5 P.M. with Mrs. Lee.\nThey left e.g. by the St. James gate. It ended!\n' > "$work/doors.txt"
mkdir -p "$work/home"
cli=$(cd "$work/home" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  "$build/cli/quorvel-cli" -q -f plain -o - "$work/doors.txt")
[ "$("$work/cmake/outside" "$work/doors.txt")" = "$(printf '%s\nSIGBUS kept' "$cli")" ] ||
  fail "the library's default segmenter says $("$work/cmake/outside" "$work/doors.txt")"
cmp -s "$work/doors.seg" <(cd "$work/home" && HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  "$build/cli/quorvel-cli" -q -o - "$work/doors.txt") ||
  fail "SegmentFiles writes other bytes than quorvel-cli"

# Only the facade's names leave the library.
if nm -D --defined-only "$libdir/libquorvel.so" | grep -q TSentenceSegment; then
  fail "the engine's own names are exported"
fi
if [ "$python" = python ]; then
  init=$(find "$prefix" -path '*-packages/quorvel/__init__.py')
  [ -n "$init" ] || fail "the Python package is not installed"
  [ -n "$(find "$prefix" -path '*-packages/quorvel/_quorvel*.so')" ] || fail "no native module"
  got=$(cd "$work" && PYTHONPATH=$(dirname "$(dirname "$init")") /usr/bin/python3 -c \
    'import quorvel; print(quorvel.__file__.startswith("'"$prefix"'"), quorvel.Segmenter().split("A b. C d."))')
  [ "$got" = "True ['A b.', 'C d.']" ] || fail "the installed package says $got"
fi
echo "library: CMake and pkg-config builds run"
