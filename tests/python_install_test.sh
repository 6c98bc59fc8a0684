#!/usr/bin/env bash
# pip's way in, as a user takes it: for Debian's python3 and the python3
# first on PATH (when it is another, with its headers), a fresh venv takes
# `pip install SOURCE` with no flags and no index, and the package it gets
# cuts text, paragraphs too; `pip wheel SOURCE` gives a wheel.
#   python_install_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INPUT=1

pythons=(/usr/bin/python3)
other=$(command -v python3 || true)
if [ -n "$other" ] && [ "$(readlink -f "$other")" != "$(readlink -f /usr/bin/python3)" ] &&
   "$other" -c 'import os, sys, sysconfig; sys.exit(not os.path.exists(
       os.path.join(sysconfig.get_paths()["include"], "Python.h")) or sys.version_info < (3, 9))'
then
  pythons+=("$other")
fi
tried=0
for python in "${pythons[@]}"; do
  venv=$work/venv-$tried
  if ! "$python" -m venv "$venv" > /dev/null 2>&1; then
    echo "$python: no venv module here, not tried"
    continue
  fi
  "$venv/bin/pip" install -q "$source" > "$work/pip.log" 2>&1 ||
    { tail -20 "$work/pip.log"; fail "pip install with $python"; }
  "$venv/bin/python" -c '
import quorvel
assert quorvel.Segmenter().split("It rained. We left.") == ["It rained.", "We left."]
assert quorvel.Segmenter(paragraphs=True).split("It was late when\nwe left.") == [
    "It was late when\nwe left."]' || fail "the package $python installed does not cut as it should"
  tried=$((tried + 1))
done
[ $tried -gt 0 ] || fail "no Python could make a venv"
# The dask extra: declared in the package's metadata, and named by the
# error of a venv that lacks distributed.
"$work/venv-0/bin/python" -c '
import importlib.metadata
assert "distributed; extra == \"dask\"" in importlib.metadata.requires("quorvel")
try:
    import quorvel.dask
except ImportError as missing:
    assert "pip install '"'quorvel[dask]'"'" in str(missing), missing
else:
    raise AssertionError("quorvel.dask imported without distributed")' ||
  fail "the dask extra is not declared or not named"
# With the extra asked for, pip takes the system's distributed, offline.
if /usr/bin/python3 -c 'import distributed' 2> /dev/null; then
  /usr/bin/python3 -m venv --system-site-packages "$work/venv-dask" > /dev/null
  "$work/venv-dask/bin/pip" install -q --no-index "$source[dask]" > "$work/pip.log" 2>&1 ||
    { tail -20 "$work/pip.log"; fail "pip install SOURCE[dask]"; }
  "$work/venv-dask/bin/python" -c 'import quorvel.dask' || fail "quorvel.dask with the extra"
fi
"$work/venv-0/bin/pip" wheel -q "$source" -w "$work/wheels" > "$work/pip.log" 2>&1 ||
  { tail -20 "$work/pip.log"; fail "pip wheel"; }
ls "$work/wheels"/quorvel-*.whl > /dev/null || fail "no wheel"
echo "ok: pip install with ${pythons[*]}"
