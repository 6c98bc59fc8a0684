#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh (its own build, in
# PACKAGE_BUILD_DIR), and checks it as a user's machine would see it:
# its name and control fields, what it holds, that lintian finds no error,
# that a program built by pkg-config and the Python module work from it,
# and that dpkg installs it into a throwaway root and removes it whole.
#   package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION
set -euo pipefail
source_dir=$1 build_dir=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

package=$(QUORVEL_PACKAGE_DIR=$build_dir "$source_dir/scripts/package.sh" | tail -n 1)
arch=$(dpkg --print-architecture)
[ "$(basename "$package")" = "quorvel_${version}_${arch}.deb" ] || fail "package named $package"
field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = quorvel ] && [ "$(field Version)" = "$version" ] || fail "control fields"
# Dependencies from dpkg-shlibdeps: the libraries the programs link.
depends=$(field Depends | tr ',' '\n' | awk '{print $1}')
for dep in libc6 libstdc++6 libpcre2-8-0 libqt6widgets6 libxcb1; do
  grep -qxF "$dep" <<< "$depends" || fail "Depends lacks $dep: $(field Depends)"
done

# The library is registered by dpkg's ldconfig trigger, not by scripts.
dpkg-deb -e "$package" "$work/control"
grep -qx "activate-noawait ldconfig" "$work/control/triggers" || fail "no ldconfig trigger"
grep -qx "libquorvel 2 quorvel (>= $version)" "$work/control/shlibs" || fail "shlibs: $(cat "$work/control/shlibs")"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script"
done

root=$work/root
dpkg -x "$package" "$root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected=(
  usr/bin/quorvel usr/bin/quorvel-cli
  "usr/lib/$multiarch/libquorvel.so.2" "usr/lib/$multiarch/libquorvel.so"
  usr/include/quorvel/quorvel.h usr/include/quorvel/version.h
  "usr/lib/$multiarch/cmake/Quorvel/QuorvelConfig.cmake" "usr/lib/$multiarch/pkgconfig/quorvel.pc"
  usr/lib/python3/dist-packages/quorvel/__init__.py usr/lib/python3/dist-packages/quorvel/dask.py
  usr/share/man/man1/quorvel.1.gz usr/share/man/man1/quorvel-cli.1.gz
  usr/share/applications/quorvel.desktop usr/libexec/quorvel/quorvel-desktop
  usr/share/icons/hicolor/48x48/apps/quorvel.png usr/share/icons/hicolor/scalable/apps/quorvel.svg
  usr/share/quorvel/abbrev.ini
  usr/share/doc/quorvel/README.md usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.gz
  usr/share/doc/quorvel/docs/command-line.md
)
for path in "${expected[@]}"; do
  [ -e "$root/$path" ] || fail "the package lacks /$path"
done
ls "$root"/usr/lib/python3/dist-packages/quorvel/_quorvel.*.so > /dev/null || fail "no Python module"
for page in "$root"/usr/share/man/man1/*.gz "$root/usr/share/doc/quorvel/changelog.gz"; do
  gzip -t "$page" || fail "$page is no gzip file"
done
grep -qx "Exec=/usr/libexec/quorvel/quorvel-desktop" "$root/usr/share/applications/quorvel.desktop" ||
  fail "the desktop entry starts another program"
grep -q "Expat" "$root/usr/share/doc/quorvel/copyright" || fail "no licence in the copyright file"
# Nothing of the package's own build is left in it: no rpath, no build path.
while IFS= read -r -d '' elf; do
  ! readelf -d "$elf" | grep -qE 'RPATH|RUNPATH' || fail "$elf carries an rpath"
done < <(find "$root" -type f \( -name '*.so*' -o -path '*/bin/*' \) -print0)

# A program built by pkg-config against the package: the library is found
# through the path ldconfig would register (a throwaway root has no cache).
cat > "$work/program.cpp" << 'CPP'
#include <quorvel/quorvel.h>
#include <iostream>
int main() {
  for (auto sentence : quorvel::Segmenter().Split("It rained. We left!")) std::cout << sentence << '\n';
}
CPP
flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config --cflags --libs quorvel)
g++ -std=c++17 "$work/program.cpp" $flags -o "$work/program"
[ "$(LD_LIBRARY_PATH="$root/usr/lib/$multiarch" "$work/program")" = $'It rained.\nWe left!' ] ||
  fail "the pkg-config program cuts otherwise"
[ "$(echo 'It rained. We left!' | "$root/usr/bin/quorvel-cli" -q -f plain)" = $'It rained.\nWe left!' ] ||
  fail "the packaged command line cuts otherwise"
[ "$(PYTHONPATH="$root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
  'import quorvel; print(quorvel.__version__, len(quorvel.Segmenter().tokenize("It rained. We left!")))')" \
  = "$version 2" ] || fail "the packaged Python module"

lintian --fail-on error "$package" > "$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }

# dpkg installs it into a throwaway root and removes every file it put
# there, keeping no record of it (its dependencies are the real machine's).
mkdir -p "$work/dpkg/var/lib/dpkg/info" "$work/dpkg/var/lib/dpkg/updates"
touch "$work/dpkg/var/lib/dpkg/status" "$work/dpkg/var/lib/dpkg/available"
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
dpkg_root() { dpkg --root="$work/dpkg" "${as_user[@]}" --force-depends --force-script-chrootless "$@"; }
dpkg_root -i "$package" > /dev/null 2>&1 || fail "dpkg -i"
[ -x "$work/dpkg/usr/bin/quorvel-cli" ] || fail "dpkg -i installed no program"
dpkg_root -r quorvel > /dev/null 2>&1 || fail "dpkg -r"
left=$(find "$work/dpkg" \( -type f -o -type l \) ! -path "$work/dpkg/var/lib/dpkg/*")
[ -z "$left" ] || fail "dpkg -r leaves $left"
! grep -q "^Package: quorvel$" "$work/dpkg/var/lib/dpkg/status" || fail "dpkg keeps a record of quorvel"
echo ok
