#!/usr/bin/env bash
# The README's commands, run as a new user runs them: every fenced ```sh
# block of README.md in the order written, each line as it stands, then
# its ```python blocks (each expression's value against the «# ...» line
# under it) and the C++ examples of the README, docs/library.md and the
# library's header, built as C++17 against what the blocks installed.
#   readme_test.sh SOURCE_DIR BUILD_DIR
#
# How it stays cheap, and off the system, whoever runs it (root in CI):
# - The blocks run in a copy of the source tree (without its build folders,
#   env/ or dist/), so that what they write (env/, dist/, notes.seg, out/)
#   lands there.
# - The copy's build/ is the suite's own build, reused entry by entry as
#   symbolic links (the suite has built all that an install copies, as
#   scripts/run.sh does), except build/pip: pip builds its extension in the
#   copy, as it would in a fresh clone.
# - `cmake --install build` runs with DESTDIR set to a temporary folder,
#   and `ldconfig` is a stand-in that changes nothing; the install is then
#   taken back with the uninstall target, as the README says.
# - The Debian package's two lines get stand-ins: the real package is
#   built, and installed into a throwaway root, by package_test.sh; here it
#   would be a second build for /usr and an install into the system. The
#   stand-ins hold the lines to the names package.sh writes.
# - scripts/run.sh and scripts/test.sh, the README's first lines, are not
#   blocks: the suite running this test is test.sh's run, and run.sh's
#   build is the target "installable" (checked below), which this build has.
# - The command-line example's input files (notes.txt, a German text,
#   dump.txt.gz, corpus/) and the library page's (a.txt, b.txt) are made
#   first, small.
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1 PIP_NO_INDEX=1

grep -q -- '--target installable' "$source/scripts/run.sh" ||
  fail "scripts/run.sh no longer builds what an install copies"

tree=$work/tree
mkdir -p "$tree/build"
tar -C "$source" --exclude='./build*' --exclude=./env --exclude=./dist --exclude=./.git \
  -cf - . | tar -C "$tree" -xf -
for entry in "$build"/* "$build"/.ninja_*; do
  [ -e "$entry" ] || continue
  case ${entry##*/} in pip | deb | package-build | Testing) continue ;; esac
  ln -s "$entry" "$tree/build/${entry##*/}"
done

# Stand-ins, first on PATH (ldconfig, apt) or in the copy (package.sh).
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/ldconfig"
cat > "$work/bin/apt" <<'EOF'
#!/bin/sh
# apt install ./build/deb/quorvel_*.deb: the file package.sh names.
[ "$1" = install ] && [ -f "$2" ] || { echo "apt stand-in: no package at $2" >&2; exit 1; }
EOF
version=$(sed -n 's/^project(Quorvel VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
cat > "$tree/scripts/package.sh" <<EOF
#!/bin/sh
mkdir -p build/deb && : > "build/deb/quorvel_${version}_$(dpkg --print-architecture).deb"
EOF
chmod +x "$work/bin/ldconfig" "$work/bin/apt" "$tree/scripts/package.sh"
export PATH=$work/bin:$PATH DESTDIR=$work/stage

cd "$tree"
printf 'It rained all day. We stayed home.\nMr. Lee came at five. He left!\n' > notes.txt
printf 'Es regnete den ganzen Tag. Wir blieben z. B. daheim.\n' > notizen.txt
printf 'One line here. Another one there.\n' | gzip > dump.txt.gz
mkdir -p corpus/sub
printf 'A short text. It ends here.\n' > corpus/a.txt
printf 'Deeper down. Still a text.\n' > corpus/sub/b.txt
# The library page's examples name a.txt and b.txt.
printf 'First of two. It ends.\n' > a.txt
printf 'Second of two. Done.\n' > b.txt

# The blocks, in the order of README.md: block-NN.sh, block-NN.python,
# block-NN.cpp; then the C++ examples of docs/library.md and the header.
/usr/bin/python3 - "$tree" "$work/blocks" <<'EOF'
import os, re, sys
tree, out = sys.argv[1], sys.argv[2]
os.makedirs(out)
count = 0
def keep(kind, text):
    global count
    count += 1
    with open(os.path.join(out, f"block-{count:02d}.{kind}"), "w", encoding="utf-8") as f:
        f.write(text)
with open(os.path.join(tree, "README.md"), encoding="utf-8") as readme:
    for kind, text in re.findall(r"^```(sh|python|cpp)\n(.*?)^```$", readme.read(), re.M | re.S):
        keep(kind, text)
with open(os.path.join(tree, "docs", "library.md"), encoding="utf-8") as doc:
    for text in re.findall(r"^```cpp\n(.*?)^```$", doc.read(), re.M | re.S):
        keep("cpp", text)
with open(os.path.join(tree, "engine", "api", "include", "quorvel", "quorvel.h"),
          encoding="utf-8") as header:
    opening = header.read().split("\n//\n")[1]
    keep("cpp", "".join(line[5:] + "\n" for line in opening.splitlines()))
EOF
[ -n "$(ls "$work/blocks"/*.sh 2> /dev/null)" ] || fail "README.md has no sh block"

# A python block: each expression, then the «# value» line that follows it.
cat > "$work/check.py" <<'EOF'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
scope = {}
for number, line in enumerate(lines):
    if not line.strip() or line.startswith("#"):
        continue
    follows = lines[number + 1] if number + 1 < len(lines) else ""
    if follows.startswith("# "):
        got = repr(eval(line, scope))
        if got != follows[2:]:
            sys.exit(f"{line}\n  gives {got}\n  not   {follows[2:]}")
    else:
        exec(line, scope)
EOF

for block in "$work/blocks"/*.sh "$work/blocks"/*.python; do
  [ -e "$block" ] || continue
  name=${block##*/}
  case $name in
    *.sh)
      bash -euo pipefail "$block" > "$work/$name.log" 2>&1 ||
        { tail -30 "$work/$name.log"; fail "README.md: a sh block fails: $(head -1 "$block")"; } ;;
    *.python)
      [ -x env/bin/python ] || fail "a python block comes before the venv is made"
      env/bin/python "$work/check.py" "$block" || fail "README.md: a python block differs" ;;
  esac
done

# The C++ examples, once the blocks have installed the library: each in a
# main() with the headers it names, built with pkg-config's flags and the
# rpath docs/library.md gives for a prefix the loader does not search.
pc=$(find "$DESTDIR" -name quorvel.pc)
[ -n "$pc" ] || fail "the README's install lines installed no quorvel.pc"
export PKG_CONFIG_PATH=${pc%/*}
for block in "$work/blocks"/*.cpp; do
  name=${block##*/}
  {
    printf '#include <quorvel/quorvel.h>\n'
    grep '^#include' "$block" || true
    printf '#include <iostream>\n#include <string>\n#include <string_view>\n#include <vector>\n'
    printf 'int main() {\n  const std::string text = "It rained. We left.";\n'
    grep -v '^#include' "$block"
    printf '}\n'
  } > "$work/$name"
  # shellcheck disable=SC2046
  c++ -std=c++17 -pedantic-errors -Wall -Wno-unused-variable -o "$work/$name.out" -x c++ \
    "$work/$name" $(pkg-config --cflags --libs quorvel) \
    -Wl,-rpath,"$(pkg-config --variable=libdir quorvel)" > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" "$work/$name"; fail "a C++ example does not build as C++17"; }
  "$work/$name.out" > /dev/null || fail "a C++ example fails when it runs: $(head -3 "$block")"
done

# What the command-line block and the install lines made.
for result in notes.seg dump.sent out/a.seg out/sub/b.seg; do
  [ -s "$result" ] || fail "the command-line examples did not write $result"
done
[ -x "$DESTDIR/usr/local/bin/quorvel-cli" ] || fail "cmake --install build installed no quorvel-cli"
ls dist/quorvel-*.whl > /dev/null 2>&1 || fail "pip wheel . -w dist made no wheel"
# The .gitignore keeps out what the README's commands make.
if command -v git > /dev/null; then
  git -C "$tree" init -q
  untracked=$(git -C "$tree" -c core.excludesFile=/dev/null status --porcelain -- env dist)
  [ -z "$untracked" ] || fail ".gitignore does not keep out $untracked"
fi
cmake --build build --target uninstall > /dev/null || fail "the uninstall target fails"
[ -z "$(find "$DESTDIR" -type f)" ] || fail "uninstall leaves $(find "$DESTDIR" -type f | head -3)"
echo "ok: $(find "$work/blocks" -type f | wc -l) blocks"
