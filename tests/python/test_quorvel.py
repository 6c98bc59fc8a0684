"""The Python package: offsets, errors, the NLTK drop-in, results files."""

import os
import subprocess
import sys
import threading

import pytest

import quorvel

CLI = os.environ["QUORVEL_CLI"]

SPLIT_CASES = {
    "two sentences": ("It rained. We stayed home.", ["It rained.", "We stayed home."]),
    "offsets count characters": ("Café “au lait”. Größe zählt.", ["Café “au lait”.", "Größe zählt."]),
    "kept as written": ("We waited  (he said) here. Go on!", ["We waited  (he said) here.", "Go on!"]),
    "lines never join": ("One line\nis here. And more", ["One line", "is here.", "And more"]),
    "a NUL is a character": ("First one. Second\x00 hidden. Third.",
                             ["First one.", "Second\x00 hidden.", "Third."]),
    "empty": ("", []),
    "blank": (" \n\t\n", []),
}


@pytest.mark.parametrize("text, sentences", SPLIT_CASES.values(), ids=SPLIT_CASES.keys())
def test_split_gives_the_text_at_spans(text, sentences):
    s = quorvel.Segmenter()
    assert s.split(text) == sentences
    assert [text[a:b] for a, b in s.spans(text)] == sentences


@pytest.mark.parametrize("rules", ["specified", "extended"])
def test_split_is_what_format_plain_prints(tmp_path, rules):
    text = ("\ufeffHe said “Stop!” and left. (See note 3.) Then we ate.\r\n"
            "Mr. Smith  came — late... It was 3.5 p.m. on a Monday.\n\n"
            "No end mark here\nLast one? Yes.")
    source = tmp_path / "t.txt"
    source.write_text(text, encoding="utf-8", newline="")
    plain = subprocess.run([CLI, "-q", "-a", os.devnull, "-r", rules, "-f", "plain", "-o", "-",
                            str(source)], check=True, capture_output=True).stdout
    assert quorvel.Segmenter(rules, abbreviations=[]).split(text) == plain.decode().splitlines()


def run_cli_without_a_list(tmp_path, *arguments):
    """quorvel-cli as a new user runs it: in a folder without abbrev.ini,
    with no list of the user's, so the built-in list is the one used."""
    home = tmp_path / "home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), LC_ALL="C.UTF-8")
    return subprocess.run([CLI, "-q", *map(str, arguments)], cwd=home, env=env, check=True,
                          capture_output=True).stdout


DOORS_TEXT = ("I met Mr. Smith today. Dr. Quill came at 5 P.M. with Mrs. Lee.\n"
              "They left e.g. by the St. James gate. It ended!\n")


@pytest.mark.parametrize("rules", ["specified", "extended"])
def test_the_default_segmenter_cuts_as_the_command_line_without_a_list(tmp_path, rules):
    source = tmp_path / "doors.txt"
    source.write_text(DOORS_TEXT)
    plain = run_cli_without_a_list(tmp_path, "-r", rules, "-f", "plain", "-o", "-", source)
    assert quorvel.Segmenter(rules).split(DOORS_TEXT) == plain.decode().splitlines()
    assert quorvel.Segmenter(rules).split("I met Mr. Smith today.") == ["I met Mr. Smith today."]
    # An empty list says "none" (the extended rules know "Mr." of their own).
    if rules == "specified":
        assert quorvel.Segmenter(rules, abbreviations=[]).split("I met Mr. Smith today.") == [
            "I met Mr.", "Smith today."]


WRAPPED_TEXT = """It was late when we left the
house. The road ran on for
miles.

She said "Go." Then she
went.
"""


@pytest.mark.parametrize("rules", ["specified", "extended"])
def test_paragraphs_join_hard_wrapped_lines_as_the_command_line(tmp_path, rules):
    source = tmp_path / "wrapped.txt"
    source.write_text(WRAPPED_TEXT)
    plain = subprocess.run([CLI, "-q", "-r", rules, "-p", "-f", "plain", "-o", "-", source],
                           check=True, capture_output=True).stdout.decode()
    joined = quorvel.Segmenter(rules, paragraphs=True).split(WRAPPED_TEXT)
    # The command line prints a line end inside a sentence as a space, and a
    # blank line after each paragraph; the sentences keep the text's own.
    assert [s.replace("\n", " ") for s in joined] == [line for line in plain.splitlines() if line]
    assert joined[0] == "It was late when we left the\nhouse."
    assert quorvel.Segmenter(rules).split(WRAPPED_TEXT)[0] == "It was late when we left the"
    names = quorvel.segment_files([source], output=str(tmp_path / "all"), rules=rules,
                                  paragraphs=True)
    cli = subprocess.run([CLI, "-q", "-r", rules, "-p", "-o", "-", source], check=True,
                         capture_output=True).stdout
    assert open(names[0], "rb").read() == cli


def test_nltk_keywords_are_taken():
    s = quorvel.Segmenter("extended")
    text = '"Sit." She sat. (So did I.) Done.'
    assert s.tokenize(text, realign_boundaries=True) == s.tokenize(text, realign_boundaries=False)
    assert s.tokenize(text) == ['"Sit."', "She sat.", "(So did I.)", "Done."]
    assert list(s.span_tokenize(text, realign_boundaries=False)) == s.spans(text)
    with pytest.raises(TypeError):
        quorvel.Segmenter(paragraphs="yes")


def test_extended_rules_and_abbreviations():
    text = "Mr. and Mrs. Pellow drove to St. Brannock. They stayed a week. i said no. ok."
    assert quorvel.Segmenter("extended").split(text) == [
        "Mr. and Mrs. Pellow drove to St. Brannock.", "They stayed a week.", "i said no.", "ok."]
    text = "We saw Xy. Louis today. Then home."
    assert quorvel.Segmenter().split(text) == ["We saw Xy.", "Louis today.", "Then home."]
    listed = quorvel.Segmenter(abbreviations=["Xy."])
    assert listed.split(text) == ["We saw Xy. Louis today.", "Then home."]


def test_abbreviations_from_a_list_file(tmp_path):
    listed = tmp_path / "abbrev.ini"
    listed.write_bytes(b"Dr.\r\nSt.\r\n")
    s = quorvel.Segmenter(abbreviations=listed)
    assert s.split("Ask Dr. Quill now. Yes.") == ["Ask Dr. Quill now.", "Yes."]
    assert not (tmp_path / "x").exists() and os.listdir(tmp_path) == ["abbrev.ini"]


def test_other_encodings_keep_str_offsets():
    text = "中文。 Hello there. Bye now."
    s = quorvel.Segmenter(encoding="cp936")
    assert s.split(text) == ["中文。 Hello there.", "Bye now."]
    assert quorvel.Segmenter(encoding="latin-1").split("We said olé. Oui.") == ["We said olé.", "Oui."]
    # The engine's names, as quorvel-cli -e takes them.
    for name in ("GB2312", "euc-cn", "Windows-936"):
        assert quorvel.Segmenter(encoding=name).split(text) == s.split(text)
    for name in ("ISO-8859-1", "cp1252", "iso-8859-15", "SINGLE-BYTE"):
        assert quorvel.Segmenter(encoding=name).split("We said olé. Oui.") == [
            "We said olé.", "Oui."]


# Each single-byte codeset is encoded by its own codec, and none of them
# has full-width forms: the pound sign (A3 in all three) pairs with nothing.
SINGLE_BYTE_CODESETS = {
    "latin1": "Tom paid £5 for it. Bye.",
    "iso-8859-15": "Tom paid 5€ for it. Bye.",
    "cp1252": "“Tom paid £5 for it—all of it.” Bye.",
}


@pytest.mark.parametrize("name, text", SINGLE_BYTE_CODESETS.items(), ids=SINGLE_BYTE_CODESETS.keys())
def test_single_byte_codesets_keep_their_characters(name, text):
    s = quorvel.Segmenter(encoding=name)
    assert s.split(text) == [text[:-5], "Bye."]
    assert s.encoding == name
    assert [text[a:b] for a, b in s.spans(text)] == s.split(text)
    # Single-byte mode reads the cp936 pairs byte by byte: £¡ (A3 A1) is a
    # full-width ! there, which ends a sentence; in a codeset it is two
    # characters of a sentence.
    assert s.split("Tom paid £¡ Bye.") == ["Tom paid £¡ Bye."]
    assert quorvel.Segmenter(encoding="single-byte").split("Tom paid £¡ Bye.") == [
        "Tom paid £¡", "Bye."]


BAD_ARGUMENTS = {
    "unknown rules": (dict(rules="fancy"), ValueError,
                      "rules must be one of specified, extended, not 'fancy'"),
    "rules not a str": (dict(rules=1), TypeError, "rules must be a str"),
    "unknown encoding": (dict(encoding="ebcdic"), ValueError, "encoding must be one of"),
    "bytes as the list": (dict(abbreviations=b"Mr."), TypeError, "not bytes"),
    "a number as the list": (dict(abbreviations=3), TypeError, "iterable of str"),
    "an entry not a str": (dict(abbreviations=["Mr.", 3]), TypeError, "must be a str"),
    "missing list": (dict(abbreviations="/no/such/abbrev.ini"), FileNotFoundError, "abbrev.ini"),
    "an entry with a lone surrogate": (dict(abbreviations=["M\ud800."]), ValueError,
                                       r"the abbreviation 'M\\ud800.' holds '\\ud800' at index 1"),
    "an encoding name no codec has": (dict(encoding="utf-\ud800"), ValueError,
                                      "encoding must be one of utf-8, cp936"),
    "unknown language": (dict(language="klingon"), ValueError,
                         "language must be one of en, de, fr, es, pt, ru, zh, ja, auto, not "
                         "'klingon'"),
    "language not a str": (dict(language=None), TypeError, "language must be a str"),
    "a language name no codec has": (dict(language="de\ud800"), ValueError,
                                     "language must be one of en, de"),
    # The command line's words for -l de -r specified.
    "the specified rules with German": (
        dict(rules="specified", language="german"), ValueError,
        "^the specified rules cut English only; German text is cut by the extended rules$"),
}


@pytest.mark.parametrize("kwargs, error, text", BAD_ARGUMENTS.values(), ids=BAD_ARGUMENTS.keys())
def test_bad_arguments_say_what_is_wrong(kwargs, error, text):
    with pytest.raises(error, match=text):
        quorvel.Segmenter(**kwargs)


def test_text_must_be_a_str_its_encoding_can_hold():
    with pytest.raises(TypeError, match="text must be a str"):
        quorvel.Segmenter().split(b"bytes.")
    for encoding in ("utf-8", "latin-1"):
        for call in ("split", "spans"):
            with pytest.raises(ValueError, match=r"text holds '\\ud800' at index 2"):
                getattr(quorvel.Segmenter(encoding=encoding), call)("ab\ud800. Cd.")


def test_jobs_out_of_range_are_told_in_our_words(tmp_path):
    source = tmp_path / "a.txt"
    source.write_text("One. Two.\n")
    for jobs, error, text in ((0, ValueError, "jobs must be from 1 to 1024, not 0"),
                              (10**12, ValueError, "jobs must be from 1 to 1024"),
                              ("2", TypeError, "jobs must be an int")):
        with pytest.raises(error, match=text):
            quorvel.segment_files([source], jobs=jobs)


def test_file_names_need_not_be_utf8(tmp_path):
    name = os.fsdecode(b"caf\xe9.txt")
    (tmp_path / name).write_text("It rained. We stayed home.\n")
    written = quorvel.segment_file(tmp_path / name)
    assert written == str(tmp_path / os.fsdecode(b"caf\xe9.seg"))
    assert os.path.exists(written)


def test_drops_in_where_punkt_is_used():
    from nltk.tokenize.punkt import PunktSentenceTokenizer

    text = "It rained. We stayed home.\nThe end came. Nobody minded."
    for tokenizer in (PunktSentenceTokenizer(), quorvel.Segmenter()):
        sentences = tokenizer.tokenize(text)
        spans = list(tokenizer.span_tokenize(text))
        assert [text[a:b] for a, b in spans] == sentences
        assert all(isinstance(a, int) and isinstance(b, int) for a, b in spans)
    assert quorvel.Segmenter().tokenize(text) == PunktSentenceTokenizer().tokenize(text)


def test_one_segmenter_serves_many_threads():
    s = quorvel.Segmenter("extended")
    text = "It rained. We stayed home. " * 2000
    expected = s.split(text)
    results = []
    threads = [threading.Thread(target=lambda: results.append(s.split(text))) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4


def cli_results(tmp_path, text, *options):
    source = tmp_path / "cli.txt"
    source.write_bytes(text)
    run_cli_without_a_list(tmp_path, *options, source)
    return (tmp_path / "cli.seg").read_bytes()


@pytest.mark.parametrize("options", [{}, {"line_numbers": True, "tags": True, "rules": "extended"}])
def test_segment_file_writes_what_the_command_line_writes(tmp_path, options):
    text = "It rained. We stayed home.\r\nCafé (au lait) . Yes! Mr. Smith came.\n".encode()
    source = tmp_path / "a.txt"
    source.write_bytes(text)
    name = quorvel.segment_file(source, **options)
    assert name == str(tmp_path / "a.seg")
    flags = (["-n"] if options.get("line_numbers") else []) + (
        ["-t"] if options.get("tags") else []) + (["-r", "extended"] if "rules" in options else [])
    assert (tmp_path / "a.seg").read_bytes() == cli_results(tmp_path, text, *flags)


def test_segment_files_in_order_and_into_one_file(tmp_path):
    paths = []
    for i in range(5):
        paths.append(tmp_path / f"{i}.txt")
        paths[-1].write_text(f"File {i}. Ends here.\n")
    assert quorvel.segment_files(paths, jobs=2) == [str(tmp_path / f"{i}.seg") for i in range(5)]
    # The name as given, as quorvel-cli -o writes it.
    out = quorvel.segment_files(paths, output=tmp_path / "all.txt")
    assert out == [str(tmp_path / "all.txt")]
    assert (tmp_path / "all.txt").read_text().count("Ends here.") == 5
    out = quorvel.segment_files(paths, output=tmp_path / "all.seg")
    assert out == [str(tmp_path / "all.seg")]
    assert (tmp_path / "all.seg").read_text().count("Ends here.") == 5
    # A device takes the results where it stands, as with quorvel-cli -o.
    assert quorvel.segment_files(paths, output=os.devnull) == [os.devnull]
    assert not os.path.exists(os.devnull + ".seg")


def test_file_failures_are_errors_and_lose_nothing(tmp_path):
    with pytest.raises(FileNotFoundError):
        quorvel.segment_file(tmp_path / "missing.txt")
    source = tmp_path / "a.txt"
    source.write_text("One. Two.\n")
    (tmp_path / "a.seg").write_text("earlier results")
    os.chmod(tmp_path, 0o500)
    try:
        if os.access(tmp_path, os.W_OK):
            pytest.skip("running as a user whom permissions do not stop")
        with pytest.raises(OSError, match="a.seg"):
            quorvel.segment_file(source)
    finally:
        os.chmod(tmp_path, 0o700)
    assert (tmp_path / "a.seg").read_text() == "earlier results"


def test_a_name_that_holds_a_nul_is_refused_before_anything_is_read(tmp_path):
    """The system cut such a name at its NUL: output="notes\\0.txt" wrote over
    notes, and a list "list.ini\\0junk" was read from list.ini."""
    source = tmp_path / "a.txt"
    source.write_text("It rained. We stayed home.\n")
    (tmp_path / "notes").write_text("NOTES")
    (tmp_path / "list.ini").write_text("Mr.\n")
    calls = {
        "output": lambda: quorvel.segment_file(source, output=str(tmp_path / "notes\0.txt")),
        "an input": lambda: quorvel.segment_files([str(tmp_path / "a\0b.txt")]),
        "a list": lambda: quorvel.Segmenter(abbreviations=str(tmp_path / "list.ini\0junk")),
        "a list for files": lambda: quorvel.segment_file(
            source, abbreviations=str(tmp_path / "list.ini\0junk")),
    }
    for what, call in calls.items():
        with pytest.raises(ValueError, match="holds a NUL byte"):
            call()
    assert (tmp_path / "notes").read_text() == "NOTES"
    assert sorted(os.listdir(tmp_path)) == ["a.txt", "list.ini", "notes"]


def test_one_results_file_of_no_input_read_keeps_the_earlier_one(tmp_path):
    (tmp_path / "folder.txt").mkdir()
    (tmp_path / "all.seg").write_bytes(b"EARLIER\r\n")
    with pytest.raises(OSError, match="No input could be read"):
        quorvel.segment_files([tmp_path / "folder.txt"], output=str(tmp_path / "all.seg"))
    assert (tmp_path / "all.seg").read_bytes() == b"EARLIER\r\n"


@pytest.mark.parametrize("flag", ["line_numbers", "tags", "paragraphs"])
def test_file_flags_take_a_bool_only(tmp_path, flag):
    source = tmp_path / "a.txt"
    source.write_text("It rained. We stayed home.\n")
    for value in ("no", 0, None):
        with pytest.raises(TypeError, match=f"{flag} must be a bool"):
            quorvel.segment_file(source, **{flag: value})
    assert os.listdir(tmp_path) == ["a.txt"]


def test_a_list_another_user_planted_in_a_shared_folder_is_refused(tmp_path):
    """As every door reads a list: a named pipe is none (PermissionError for
    another user's file in a shared folder is tested with the command line)."""
    os.mkfifo(tmp_path / "pipe.ini")
    with pytest.raises(OSError, match="It is a named pipe, not a list") as raised:
        quorvel.Segmenter(abbreviations=tmp_path / "pipe.ini")
    assert raised.value.errno == 22 and raised.value.filename == str(tmp_path / "pipe.ini")


def test_help_reads_well():
    import pydoc

    text = pydoc.render_doc(quorvel, renderer=pydoc.plaintext)
    for name in ("class Segmenter", "span_tokenize(self, text", "segment_files(paths"):
        assert name in text


FIXTURES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixtures")
# Each fixture's language: its code and the name NLTK gives it.
LANGUAGES = {"de": "german", "zh": "chinese"}


def fixture(code):
    return os.path.join(FIXTURES, f"language-{code}.txt")


@pytest.mark.parametrize("code", LANGUAGES)
def test_each_language_is_cut_as_the_command_line_cuts_it(tmp_path, code):
    with open(fixture(code), encoding="utf-8") as source:
        text = source.read()
    plain = run_cli_without_a_list(tmp_path, "-l", code, "-f", "plain", "-o", "-", fixture(code))
    for name in (code, LANGUAGES[code], code.upper() + "-XX"):
        assert quorvel.Segmenter(language=name).split(text) == plain.decode().splitlines(), name
    # Rules not given are the language's: the extended ones.
    assert quorvel.Segmenter(language=code).split(text) == quorvel.Segmenter(
        "extended", language=code).split(text)
    seg = run_cli_without_a_list(tmp_path, "-l", code, "-o", "-", fixture(code))
    written = quorvel.segment_file(fixture(code), output=tmp_path / "ours", language=code)
    assert open(written, "rb").read() == seg


# NLTK's names of the languages it has Punkt models for that a profile
# serves, and the languages' own names.
NAMES = {"english": "en", "german": "de", "french": "fr", "spanish": "es", "portuguese": "pt",
         "russian": "ru", "Deutsch": "de", "español": "es", "русский": "ru", "日本語": "ja",
         "pt_BR": "pt", "auto": "auto"}


@pytest.mark.parametrize("name, code", NAMES.items(), ids=NAMES.keys())
def test_nltk_and_native_language_names_are_taken(name, code):
    from quorvel import _quorvel

    assert _quorvel.parse_language(name) == code
    text = "Herr Dr. Wolf kam. Er blieb! Wer noch?"
    assert quorvel.Segmenter(language=name).split(text) == quorvel.Segmenter(
        language=code).split(text)


def test_the_specified_rules_with_another_language_write_nothing(tmp_path):
    source = tmp_path / "a.txt"
    source.write_text("Ja. Nein.\n")
    with pytest.raises(ValueError, match="the specified rules cut English only; Chinese text"):
        quorvel.segment_files([source], rules="specified", language="zh")
    assert os.listdir(tmp_path) == ["a.txt"]


# Hard-wrapped prose, as a mail or a plain-text book holds it.
WRAPPED = ("The storm had passed by the time Dr. Okafor reached\n"
           "the harbour. Nobody was there. She waited for an hour,\n"
           "then walked back up the hill.\n"
           "\n"
           "Next morning the boats were\n"
           "gone!\n")


def test_sent_tokenize_gives_whole_sentences_of_wrapped_prose(tmp_path):
    sentences = quorvel.sent_tokenize(WRAPPED)
    assert [" ".join(s.split()) for s in sentences] == [
        "The storm had passed by the time Dr. Okafor reached the harbour.",
        "Nobody was there.",
        "She waited for an hour, then walked back up the hill.",
        "Next morning the boats were gone!"]
    # The text's own characters, as NLTK's sent_tokenize gives them.
    assert all(s in WRAPPED for s in sentences)
    # The command line's extended rules in paragraphs, which print a line
    # end inside a sentence as a space.
    source = tmp_path / "wrapped.txt"
    source.write_text(WRAPPED)
    plain = run_cli_without_a_list(tmp_path, "-r", "extended", "-p", "-f", "plain", "-o", "-",
                                   source)
    assert [s.replace("\n", " ") for s in sentences] == [
        line for line in plain.decode().splitlines() if line]
    # Segmenter() stays the command line's default: each line on its own.
    first_line = WRAPPED.split("\n")[0]
    assert quorvel.Segmenter().split(WRAPPED)[0] == first_line


@pytest.mark.parametrize("language", ["german", "de", "auto"])
def test_sent_tokenize_takes_nltk_language_names(language):
    text = "Er kam um 5 Uhr\nnach Hause. Dann aß er."
    assert quorvel.sent_tokenize(text, language=language) == ["Er kam um 5 Uhr\nnach Hause.",
                                                                "Dann aß er."]
    with pytest.raises(ValueError, match="language must be one of"):
        quorvel.sent_tokenize("Text.", language="klingon")


TWO_INPUTS = {"a.txt": "It rained. Mr. Smith\nstayed home.\n", "b.txt": "Café “Lune”. Open!\n"}


def two_inputs(folder):
    folder.mkdir(exist_ok=True)
    for name, text in TWO_INPUTS.items():
        (folder / name).write_text(text)
    return [folder / name for name in TWO_INPUTS]


FORMS = {"seg": ".seg", "plain": ".sent", "jsonl": ".jsonl"}


@pytest.mark.parametrize("form", FORMS)
def test_format_and_output_dir_write_what_the_command_line_writes(tmp_path, form):
    paths = two_inputs(tmp_path / "in")
    names = quorvel.segment_files(paths, format=form, output_dir=tmp_path / "made" / "here")
    assert names == [str(tmp_path / "made" / "here" / f"{n[:-4]}{FORMS[form]}") for n in TWO_INPUTS]
    cli_dir = tmp_path / "cli"
    run_cli_without_a_list(tmp_path, "-f", form, "--output-dir", cli_dir, *paths)
    for name in names:
        assert open(name, "rb").read() == (cli_dir / os.path.basename(name)).read_bytes()
    # Beside its input, and all in one file, named by form.
    assert quorvel.segment_file(paths[0], format=form) == str(paths[0])[:-4] + FORMS[form]
    one = quorvel.segment_files(paths, format=form, output=tmp_path / f"all{FORMS[form]}")
    run_cli_without_a_list(tmp_path, "-f", form, "-o", tmp_path / f"cli{FORMS[form]}", *paths)
    assert open(one[0], "rb").read() == (tmp_path / f"cli{FORMS[form]}").read_bytes()


FILE_OPTION_ERRORS = {
    # The command line's words, with the keywords' names.
    "unknown form": (dict(format="html"), "format must be one of seg, plain, jsonl, not 'html'"),
    "numbers with plain": (dict(format="plain", line_numbers=True),
                           "line_numbers and tags apply to format seg only"),
    "tags with jsonl": (dict(format="jsonl", tags=True),
                        "line_numbers and tags apply to format seg only"),
    "one file and a folder": (dict(output="all", output_dir="out"), "output_dir excludes output"),
}


@pytest.mark.parametrize("kwargs, said", FILE_OPTION_ERRORS.values(), ids=FILE_OPTION_ERRORS.keys())
def test_file_options_the_command_line_refuses_write_nothing(tmp_path, kwargs, said):
    paths = two_inputs(tmp_path)
    with pytest.raises(ValueError, match=said):
        quorvel.segment_files(paths, **{k: (str(tmp_path / v) if k.startswith("output") else v)
                                        for k, v in kwargs.items()})
    assert sorted(os.listdir(tmp_path)) == sorted(TWO_INPUTS)


def test_an_output_dir_that_cannot_be_made_is_told_as_the_command_line_tells_it(tmp_path):
    paths = two_inputs(tmp_path)
    (tmp_path / "taken").write_text("a file")
    with pytest.raises(OSError, match="^Can't make the folder \".*/taken/out\" for the results: "):
        quorvel.segment_files(paths, output_dir=tmp_path / "taken" / "out")


def test_dir_shows_only_the_package_own_names():
    shown = subprocess.run(
        [sys.executable, "-c", "import quorvel; print(' '.join(dir(quorvel)))"],
        check=True, capture_output=True, text=True).stdout.split()
    public = {name for name in shown if not name.startswith("_")}
    assert public == set(quorvel.__all__) - {"__version__"}
    assert all(hasattr(quorvel, name) for name in quorvel.__all__)


def test_quorvel_dask_without_distributed_names_the_extra():
    """As in an environment where distributed is not installed."""
    run = subprocess.run(
        [sys.executable, "-c",
         "import sys; sys.modules['distributed'] = None; import quorvel.dask"],
        capture_output=True, text=True, check=False)
    assert run.returncode != 0
    assert "ImportError: quorvel.dask needs" in run.stderr
    assert "pip install 'quorvel[dask]'" in run.stderr
