#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#   scripts/install-deps.sh          build, tests (the window's under Xvfb)
#   scripts/install-deps.sh --bench  also the benchmark's libraries
#   scripts/install-deps.sh --fuzz   also clang and its libFuzzer
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libpcre2-dev libcli11-dev unicode-data
  libgtest-dev libicu-dev qt6-base-dev fonts-liberation2 xdg-utils xvfb xauth
  parallel locales xdotool strace libxcb1-dev fonts-wqy-microhei
  pybind11-dev python3-dev python3-venv python3-pytest python3-nltk python3-distributed python3-icu
  dpkg-dev file lintian)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(libbenchmark-dev time valgrind python3-nltk) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps.sh: installing ${missing[*]} with apt-get, and what they need" \
    "(a few minutes on a fresh machine)"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The window's tests of file names in a locale whose codeset is not UTF-8
# run in zh_CN.GB18030 (from the locales package's sources).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.gb18030'; then
  echo "Generating the locale zh_CN.GB18030"
  # localedef warns and exits 1 on some definitions that it still makes;
  # the tests make the locale in a scratch folder when this one is missing.
  $sudo localedef -i zh_CN -f GB18030 zh_CN.GB18030 ||
    echo "install-deps.sh: zh_CN.GB18030 was not made; the tests that need it make their own"
fi
