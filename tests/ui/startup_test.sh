#!/usr/bin/env bash
# The window program without a display: its own options work, and opening
# the window ends in one clear line and status 1, not in Qt's abort.
#   startup_test.sh QUORVEL VERSION
set -u
program=$1 version=$2
failures=0
check() { # name expected actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

out=$(bare "$program" --version 2>&1); status=$?
check "--version" "0 quorvel $version" "$status $out"
out=$(bare "$program" --help 2>&1); status=$?
check "--help" "0 Usage: quorvel [Qt options]" "$status $(printf '%s\n' "$out" | head -1)"

out=$(cd /tmp && bare "$program" 2>&1); status=$?
check "no DISPLAY" \
  "1 quorvel: cannot open a display (DISPLAY is not set); on a server use quorvel-cli" \
  "$status $out"
out=$(cd /tmp && bare DISPLAY=:97 "$program" 2>&1); status=$?
check "a DISPLAY nobody answers" \
  "1 quorvel: cannot open a display (no X server answers at DISPLAY=:97); on a server use quorvel-cli" \
  "$status $out"
exit $((failures > 0))
