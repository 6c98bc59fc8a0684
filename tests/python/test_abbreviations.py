"""Abbreviations added to the list in use, and learned from texts: each
held against the command line's -A and --learn-abbreviations."""

import os
import subprocess

import pytest

import quorvel

CLI = os.environ["QUORVEL_CLI"]

TEXT = "I met Mr. Lee and Qz. Pim there. Wb. Tor came too.\n"

# A log in which «qtrl.», a made-up shortening, is always used within a
# sentence.
LOG = ("The pump moved qtrl. nine litres of water that morning. The crew walked home.\n"
       "Nobody stayed at home on a day like that.\n\n") * 30


def cli(tmp_path, *arguments, text=None):
    """quorvel-cli as a new user runs it, without a list file anywhere."""
    home = tmp_path / "home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), LC_ALL="C.UTF-8")
    return subprocess.run([CLI, "-q", *map(str, arguments)], cwd=home, env=env, check=True,
                          input=text and text.encode(), capture_output=True).stdout.decode()


ADD_CASES = {
    "to the shipped list": ({}, []),
    "to no list": ({"abbreviations": []}, ["-a", os.devnull]),
    "to a list given": ({"abbreviations": ["Wb."]}, ["-a", "given.ini"]),
}


@pytest.mark.parametrize("kwargs, options", ADD_CASES.values(), ids=ADD_CASES.keys())
def test_extra_abbreviations_add_as_the_command_line_adds(tmp_path, kwargs, options):
    (tmp_path / "home").mkdir()
    (tmp_path / "home" / "given.ini").write_text("Wb.\n")
    (tmp_path / "home" / "added.ini").write_text("Qz.\n")
    expected = cli(tmp_path, *options, "-A", "added.ini", "-f", "plain", text=TEXT).splitlines()
    assert quorvel.Segmenter(extra_abbreviations=["Qz."], **kwargs).split(TEXT) == expected
    # A path is read as abbreviations= reads one.
    added = str(tmp_path / "home" / "added.ini")
    assert quorvel.Segmenter(extra_abbreviations=added, **kwargs).split(TEXT) == expected
    source = tmp_path / "home" / "t.txt"
    source.write_text(TEXT)
    name = quorvel.segment_file(source, output=str(tmp_path / "ours"), extra_abbreviations=["Qz."],
                                **kwargs)
    with open(name, "rb") as ours:
        assert ours.read().decode() == cli(tmp_path, *options, "-A", "added.ini", "-o", "-",
                                            source)


def test_the_shipped_entries_are_the_list_every_door_uses():
    shipped = quorvel.shipped_abbreviations()
    assert "Mr." in shipped and all(isinstance(entry, str) for entry in shipped)
    assert (quorvel.Segmenter(abbreviations=shipped).split(TEXT)
            == quorvel.Segmenter().split(TEXT))


def test_learned_abbreviations_are_the_command_lines(tmp_path):
    found = quorvel.learn_abbreviations(LOG)
    lines = "".join(f"{c.entry}\t{c.count}\t{c.example}\n" for c in found)
    assert lines == cli(tmp_path, "--learn-abbreviations", text=LOG)
    assert [c.entry for c in found] == ["qtrl."]
    assert found[0].count == 30 and found[0].without == 0 and found[0].score > 0
    assert found[0].example == "moved qtrl. nine"
    assert quorvel.learn_abbreviations([LOG[:len(LOG) // 2], LOG[len(LOG) // 2:]])[0].entry \
        == "qtrl."
    assert quorvel.learn_abbreviations(LOG, extra_abbreviations=["qtrl."]) == []


@pytest.mark.parametrize("call, error", [
    (lambda: quorvel.Segmenter(extra_abbreviations=3), TypeError),
    (lambda: quorvel.Segmenter(extra_abbreviations=[b"Qz."]), TypeError),
    (lambda: quorvel.learn_abbreviations(b"text"), TypeError),
    (lambda: quorvel.learn_abbreviations([1]), TypeError),
    (lambda: quorvel.learn_abbreviations("x", encoding="klingon"), ValueError),
], ids=["extra is no list", "entries are bytes", "texts are bytes", "a text is no str",
        "an unknown encoding"])
def test_bad_arguments_are_refused(call, error):
    with pytest.raises(error):
        call()
