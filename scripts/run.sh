#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program from the
# repository root, where the shipped "abbrev.ini" lives.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# What an install copies is built (the two programs, the library, the Python
# module, the manual pages), so that `cmake --install build` may follow;
# whatever else the build folder is set up for (the tests, say) stays as it
# is. Ninja shows its progress: one line that counts up on a terminal, a
# line a step otherwise.
echo "run.sh: building into build/ (a few minutes the first time)"
report=$(cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release)
grep -F 'left out' <<< "$report" || true
cmake --build build -j2 --target installable
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: the program is built, but there is no display to show its window on
(neither DISPLAY nor WAYLAND_DISPLAY is set). Run it from a desktop session,
over "ssh -X", or on a virtual screen:
    xvfb-run -a scripts/run.sh
The command line needs no display: build/cli/quorvel-cli --help
MSG
  exit 1
fi
exec build/ui/quorvel
