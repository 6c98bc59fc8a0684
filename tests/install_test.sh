#!/usr/bin/env bash
# cmake --install into a prefix chosen only then: the desktop entry and its
# launcher point into that prefix, the manual pages are there, and the
# installed programs run. Then the same staged through DESTDIR.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
entry=$prefix/share/applications/quorvel.desktop
launcher=$prefix/libexec/quorvel/quorvel-desktop
grep -qx "Exec=$launcher" "$entry" || fail "$(grep Exec "$entry") is not $launcher"
[ -x "$launcher" ] || fail "the launcher is not executable"
grep -qF "exec \"$prefix/bin/quorvel\"" "$launcher" || fail "the launcher starts another program"
grep -qF "\"$prefix/share/quorvel/abbrev.ini\"" "$launcher" || fail "the launcher copies another list"
[ -f "$prefix/share/quorvel/abbrev.ini" ] || fail "no shipped list"
for page in quorvel.1 quorvel-cli.1; do
  gzip -t "$prefix/share/man/man1/$page.gz" || fail "no manual page $page.gz"
done
for doc in README.md copyright changelog.gz docs/command-line.md; do
  [ -f "$prefix/share/doc/quorvel/$doc" ] || fail "no $doc in share/doc/quorvel"
done
"$prefix/bin/quorvel" --version > /dev/null || fail "the installed window program does not run"
echo "It rained. We left!" | "$prefix/bin/quorvel-cli" -q > /dev/null ||
  fail "the installed command line does not run"

# The uninstall target takes all of it back.
cmake --build "$build" --target uninstall > /dev/null || fail "uninstall fails"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "uninstall leaves $left"

# Staged for a package: the files go below DESTDIR, and name the prefix.
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/quorvel > /dev/null
grep -qx "Exec=/opt/quorvel/libexec/quorvel/quorvel-desktop" \
  "$work/stage/opt/quorvel/share/applications/quorvel.desktop" || fail "DESTDIR entry"
echo "ok"
