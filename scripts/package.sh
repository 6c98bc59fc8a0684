#!/usr/bin/env bash
# Builds the Debian package quorvel_<version>_<arch>.deb: a Release build
# for /usr in build/deb (or the folder QUORVEL_PACKAGE_DIR names), with the
# window and the Python package for Debian's python3, packed by CPack.
# Prints the package's path as its last line, and the build's progress on
# standard error.
#   scripts/package.sh
#   apt install ./build/deb/quorvel_*.deb     (as root; apt remove quorvel
#                                              takes it back)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=${QUORVEL_PACKAGE_DIR:-build/deb}
# Debian's hardened build flags, as a package built by dpkg-buildpackage has.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVEL_UI=ON -DQUORVEL_PYTHON=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF > /dev/null
echo "package.sh: building into $dir/ (a few minutes the first time)" >&2
cmake --build "$dir" -j2 >&2
dir=$(cd "$dir" && pwd)
rm -f "$dir"/quorvel_*.deb
(cd "$dir" && cpack -G DEB > cpack.log 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
package=$(ls "$dir"/quorvel_*.deb)
echo "$package"
