"""Names in messages, held against ICU's character database: every
character that steers a terminal, draws nothing or passes for a blank is
written out as \\uHHHH, and no other character is."""

import os
import random
import subprocess

import pytest

icu = pytest.importorskip("icu")

CLI = os.environ["QUORVEL_CLI"]

# Controls (Cc), format characters (Cf), line and paragraph separators
# (Zl, Zp) and spaces (Zs).
UNSHOWN = {icu.UCharCategory.CONTROL_CHAR, icu.UCharCategory.FORMAT_CHAR,
           icu.UCharCategory.LINE_SEPARATOR, icu.UCharCategory.PARAGRAPH_SEPARATOR,
           icu.UCharCategory.SPACE_SEPARATOR}


def escaped(point):
    return f"\\u{point:04X}" if point <= 0xFFFF else f"\\U{point:08X}"


def test_names_show_exactly_what_cannot_be_seen(tmp_path):
    points = range(0x80, 0x110000)
    unshown = [p for p in points
               if icu.Char.charType(p) in UNSHOWN and not 0xD800 <= p <= 0xDFFF]
    shown = random.Random(7).sample(
        [p for p in points if icu.Char.charType(p) not in UNSHOWN
         and icu.Char.charType(p) != icu.UCharCategory.SURROGATE], 3000)
    names = [f"n{i}-{chr(p)}-.txt" for i, p in enumerate(unshown + shown)]
    # Missing inputs, each named in a message of its own, in order.
    listed = b"\0".join(os.fsencode(name) for name in names)
    run = subprocess.run([CLI, "-q", "-0", "--files-from", "-", "-o", "-"], input=listed,
                         cwd=tmp_path, env=dict(os.environ, LC_ALL="C.UTF-8"),
                         capture_output=True, check=False)
    said = run.stderr.decode("utf-8").splitlines()
    assert run.returncode == 1 and len(said) >= len(names)
    hidden = set(unshown)
    for i, point in enumerate(unshown + shown):
        line = said[i]
        expected = escaped(point) if point in hidden else chr(point)
        assert f"/n{i}-{expected}-.txt" in line, (hex(point), line)
