"""Plain text cut into sentences, in-process.

    >>> import quorvel
    >>> s = quorvel.Segmenter()
    >>> s.split("It rained. We stayed home.")
    ['It rained.', 'We stayed home.']
    >>> s.spans("It rained. We stayed home.")
    [(0, 10), (11, 26)]
    >>> quorvel.Segmenter(language="german").split("Es regnete. Wir blieben daheim.")
    ['Es regnete.', 'Wir blieben daheim.']

The cuts are those of the quorvel-cli program and the window, byte for
byte; each sentence is the text's own characters, trimmed. A sentence never
spans two lines of the text. Spans are indices into the str given.

Which to use: ``sent_tokenize(text)`` for prose as NLTK's sent_tokenize
takes it (the extended rules, and a line break inside a paragraph is a
blank, so hard-wrapped text is cut into whole sentences); ``Segmenter()``
for exactly what quorvel-cli gives without options.

``tokenize`` and ``span_tokenize`` have the names and meanings of NLTK's
sentence tokenizers, so a Segmenter drops in where PunktSentenceTokenizer
is used. ``segment_file`` and ``segment_files`` write results files as the
command line does; ``quorvel.dask.segment_files`` spreads them over a Dask
cluster.
"""

# What the package imports is its own, under names of its own: dir(quorvel)
# shows the package's names only.
from __future__ import annotations

import collections.abc as _abc
import os as _os
import threading as _threading
from typing import NamedTuple as _NamedTuple

from . import _quorvel

del annotations

__all__ = ["Segmenter", "sent_tokenize", "segment_file", "segment_files",
           "shipped_abbreviations", "learn_abbreviations", "AbbreviationCandidate",
           "__version__"]
__version__ = _quorvel.__version__

# Threads for one call, as quorvel-cli -j takes them.
_MAX_JOBS = 1024

# The codec that turns a str into the bytes of each text mode.
_CODECS = {
    _quorvel.Encoding.Utf8: "utf-8",
    _quorvel.Encoding.Cp936: "gb18030",
    _quorvel.Encoding.SingleByte: "latin-1",
    _quorvel.Encoding.Latin1: "latin-1",
    _quorvel.Encoding.Latin9: "iso8859-15",
    _quorvel.Encoding.Cp1252: "cp1252",
}


def _name(what, name, parse, names):
    """A name read by the engine, as every door reads it."""
    if not isinstance(name, str):
        raise TypeError(f"{what} must be a str, not {type(name).__name__}")
    found = parse(name) if name.isascii() else None
    if found is None:
        raise ValueError(f"{what} must be one of {', '.join(names())}, not {name!r}")
    return found


def _rules(rules):
    """The rules named, or None (the language's) for None."""
    if rules is None:
        return None
    return _name("rules", rules, _quorvel.parse_rules, _quorvel.rules_names)


def _language(language) -> str:
    """The language's code from any name the engine takes ("de", "pt-BR",
    "german", "deutsch", "auto")."""
    if not isinstance(language, str):
        raise TypeError(f"language must be a str, not {type(language).__name__}")
    try:
        language.encode("utf-8")
        found = _quorvel.parse_language(language)
    except UnicodeEncodeError:
        found = None
    if found is None:
        raise ValueError(f"language must be one of {', '.join(_quorvel.language_names())}, "
                         f"not {language!r}")
    return found


def _rules_and_language(rules, language):
    """The rules (None: the language's) and the language's code, checked
    together as every door checks them: the specified rules cut English
    only, so given with another language they are a ValueError."""
    native_rules, code = _rules(rules), _language(language)
    _quorvel.rules_of(native_rules, code)
    return native_rules, code


def _encoding(encoding):
    native = _name("encoding", encoding, _quorvel.parse_encoding, _quorvel.encoding_names)
    return native, _CODECS[native]


def _unencodable(what, failure: UnicodeEncodeError, codec: str) -> ValueError:
    char = failure.object[failure.start:failure.end]
    return ValueError(f"{what} holds {char!r} at index {failure.start}, which {codec} cannot "
                      "encode")


def _encoded(text: str, codec: str) -> bytes:
    try:
        return text.encode(codec)
    except UnicodeEncodeError as failure:
        raise _unencodable("text", failure, codec) from None


def _abbreviations(abbreviations, codec: str):
    """The entries as the text's bytes: the shipped list (None), those of a
    list file (as the file holds them), or those given."""
    if abbreviations is None:
        return None
    if isinstance(abbreviations, (str, _os.PathLike)):
        return _quorvel.read_abbreviations(_os.fsencode(abbreviations))
    if isinstance(abbreviations, bytes):
        raise TypeError("abbreviations must be a path or an iterable of str, not bytes")
    try:
        entries = list(abbreviations)
    except TypeError:
        raise TypeError("abbreviations must be None, a path or an iterable of str, not "
                        f"{type(abbreviations).__name__}") from None
    encoded = []
    for entry in entries:
        if not isinstance(entry, str):
            raise TypeError(f"each abbreviation must be a str, not {type(entry).__name__}")
        try:
            encoded.append(entry.encode(codec))
        except UnicodeEncodeError as failure:
            raise _unencodable(f"the abbreviation {entry!r}", failure, codec) from None
    return encoded


def _extra_abbreviations(extra, codec: str) -> list[bytes]:
    """The entries to add to the list, as _abbreviations reads them; None:
    none."""
    if extra is None:
        return []
    try:
        return _abbreviations(extra, codec)
    except TypeError as failure:
        raise TypeError(str(failure).replace("abbreviations must", "extra_abbreviations must",
                                             1)) from None


def shipped_abbreviations() -> list[str]:
    """The entries of the shipped list (abbrev.ini), which every door uses
    when it is given no list: a start for a list of one's own, or for
    abbreviations=."""
    return [entry.decode("utf-8") for entry in _quorvel.shipped_abbreviations()]


class AbbreviationCandidate(_NamedTuple):
    """An abbreviation that texts suggest (learn_abbreviations)."""
    entry: str     # as abbrev.ini holds it: "approx."
    count: int     # times it was seen with its period
    example: str   # a short piece of text around one use
    score: float   # the evidence that it is an abbreviation; higher is surer
    without: int   # times the word was seen without its period


def learn_abbreviations(texts, *, encoding: str = "utf-8", abbreviations=None,
                        extra_abbreviations=None) -> list[AbbreviationCandidate]:
    """The abbreviations that texts suggest, surest first, learned without
    supervision as quorvel-cli --learn-abbreviations learns them: a word
    seen before a period far more often than words are, short, and mostly
    followed by what goes on a sentence rather than by what starts one.

    texts: a str, or an iterable of str (each a text of its own).
    abbreviations, extra_abbreviations: the list a Segmenter would use, as
        it takes them; its entries are left out.
    encoding: as the Segmenter takes it; the texts are encoded so.

    [c.entry for c in learn_abbreviations(texts)] is what to give
    Segmenter(extra_abbreviations=...) or write into abbrev.ini, after a
    look: the evidence is statistical, and a few texts give little.
    """
    native_encoding, codec = _encoding(encoding)
    if isinstance(texts, str):
        texts = [texts]
    if isinstance(texts, bytes):
        raise TypeError("texts must be a str or an iterable of str, not bytes")
    try:
        texts = list(texts)
    except TypeError:
        raise TypeError("texts must be a str or an iterable of str, not "
                        f"{type(texts).__name__}") from None
    for text in texts:
        if not isinstance(text, str):
            raise TypeError(f"each text must be a str, not {type(text).__name__}")
    found = _quorvel.learn_abbreviations([_encoded(text, codec) for text in texts],
                                         native_encoding, _abbreviations(abbreviations, codec),
                                         _extra_abbreviations(extra_abbreviations, codec))
    return [AbbreviationCandidate(entry.decode(codec, "replace"), count,
                                  example.decode(codec, "replace"), score, without)
            for entry, count, example, score, without in found]


def _flag(what: str, value) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{what} must be a bool, not {type(value).__name__}")
    return value


class Segmenter:
    """Cuts text into sentences.

    rules: "specified" or "extended" (the more accurate set), in any
        letter case; None (the default): the language's, the specified
        rules for English and the extended rules for every other language,
        as quorvel-cli chooses them without -r. The specified rules cut
        English only: given with another language, they are a ValueError.
    abbreviations: None (the shipped list, as quorvel-cli uses where it
        finds no list file), the path of a list in the abbrev.ini format
        (one entry a line), or an iterable of entries such as "Mr."; an
        empty one ([]) means no abbreviations at all. Nothing is written
        anywhere.
    encoding: what the text is in: "utf-8"; "cp936" (also "gbk",
        "gb18030", "gb2312", "euc-cn"); "latin1" (also "iso-8859-1"),
        "iso-8859-15" and "cp1252", text in those codesets, which have no
        full-width forms; "single-byte", the code-page-936 full-width pairs
        read byte by byte; in any letter case, as quorvel-cli -e takes
        them. A str is encoded so before it is cut, and offsets are still
        indices into the str.
    paragraphs: False (each line is cut on its own, as quorvel-cli does by
        default) or True: lines are joined into paragraphs, which blank
        lines separate, so that a sentence of hard-wrapped text may span
        lines (quorvel-cli --paragraphs). The sentences are still the
        text's own characters, line ends and all.
    language: the text's language, as quorvel-cli --lang takes it: a code
        ("en", the default, "de", "fr", "es", "pt", "ru", "zh", "ja"), a
        code with a region ("pt-BR"), the English name NLTK gives it
        ("german", "portuguese"), the language's own ("deutsch",
        "español"), or "auto" for the language found paragraph by
        paragraph; in any letter case.
    extra_abbreviations: entries added to the list (abbreviations, or the
        shipped one), as quorvel-cli -A adds a file's: an iterable of
        entries or the path of a list; None (the default): none.

    One Segmenter may serve many threads at once; the GIL is let go while
    it cuts.
    """

    def __init__(self, rules: str | None = None, abbreviations=None, encoding: str = "utf-8",
                 paragraphs: bool = False, language: str = "en", extra_abbreviations=None):
        native_encoding, self._codec = _encoding(encoding)
        native_rules, code = _rules_and_language(rules, language)
        self._native = _quorvel.Segmenter(native_rules, native_encoding,
                                          _abbreviations(abbreviations, self._codec),
                                          _flag("paragraphs", paragraphs), code,
                                          _extra_abbreviations(extra_abbreviations, self._codec))
        self.rules, self.encoding, self.paragraphs = rules, encoding, paragraphs
        self.language = language

    def spans(self, text: str) -> list[tuple[int, int]]:
        """The (start, end) indices of each sentence in text, in order."""
        if not isinstance(text, str):
            raise TypeError(f"text must be a str, not {type(text).__name__}")
        if self._codec == "utf-8":
            try:
                return self._native.char_spans(text)
            except UnicodeEncodeError as failure:
                raise _unencodable("text", failure, self._codec) from None
        data = _encoded(text, self._codec)
        spans, at, index = [], 0, 0
        for start, end in self._native.byte_spans(data):
            index += len(data[at:start].decode(self._codec))
            begin = index
            index += len(data[start:end].decode(self._codec))
            at = end
            spans.append((begin, index))
        return spans

    def split(self, text: str) -> list[str]:
        """The sentences of text, in order: exactly the text at spans(text)."""
        if self._codec == "utf-8":
            if not isinstance(text, str):
                raise TypeError(f"text must be a str, not {type(text).__name__}")
            try:
                return self._native.split_utf8(text)
            except UnicodeEncodeError as failure:
                raise _unencodable("text", failure, self._codec) from None
        return [text[start:end] for start, end in self.spans(text)]

    # NLTK's names, for a drop-in where PunktSentenceTokenizer is used.
    # realign_boundaries is taken for the same reason: closing quotes and
    # brackets always stay with the sentence they close, which is what
    # Punkt's realign_boundaries=True does; False changes nothing.
    def tokenize(self, text: str, realign_boundaries: bool = True) -> list[str]:
        """The sentences of text, as NLTK's tokenizers give them."""
        _flag("realign_boundaries", realign_boundaries)
        return self.split(text)

    def span_tokenize(self, text: str,
                      realign_boundaries: bool = True) -> _abc.Iterator[tuple[int, int]]:
        """The (start, end) of each sentence, as NLTK's span_tokenize."""
        _flag("realign_boundaries", realign_boundaries)
        return iter(self.spans(text))

    def tokenize_sents(self, texts: _abc.Iterable[str]) -> list[list[str]]:
        return [self.split(text) for text in texts]

    def span_tokenize_sents(self,
                            texts: _abc.Iterable[str]) -> _abc.Iterator[list[tuple[int, int]]]:
        for text in texts:
            yield self.spans(text)

    def __repr__(self) -> str:
        return (f"Segmenter(rules={self.rules!r}, language={self.language!r}, "
                f"encoding={self.encoding!r}, paragraphs={self.paragraphs!r})")


# sent_tokenize's segmenters, one a language, made on first use.
_TOKENIZERS: dict = {}
_TOKENIZERS_LOCK = _threading.Lock()


def sent_tokenize(text: str, language: str = "english") -> list[str]:
    """The sentences of text, as NLTK's sent_tokenize gives them: cut by
    the extended rules, with lines joined into paragraphs (blank lines
    between them), so that a line break inside a paragraph is a blank and
    hard-wrapped prose gives whole sentences. Each sentence is the text's
    own characters, trimmed (a line break inside one stays in it).

    language: any name Segmenter takes, NLTK's ("english", "german",
    "portuguese", ...) included, or "auto". For exactly what quorvel-cli
    gives without options, use Segmenter().split.
    """
    code = _language(language)
    tokenizer = _TOKENIZERS.get(code)
    if tokenizer is None:
        with _TOKENIZERS_LOCK:
            tokenizer = _TOKENIZERS.get(code)
            if tokenizer is None:
                tokenizer = Segmenter(rules="extended", paragraphs=True, language=code)
                _TOKENIZERS[code] = tokenizer
    return tokenizer.split(text)


def _checked_name(name: str) -> bytes:
    """The name's bytes; ValueError, as open() gives, when it holds a NUL,
    which the system would cut it at."""
    data = _os.fsencode(name)
    _quorvel.check_name(data)
    return data


def _paths(paths) -> list[str]:
    """The paths as str, checked: an iterable of str or _os.PathLike."""
    if isinstance(paths, (str, bytes, _os.PathLike)):
        raise TypeError("paths must be an iterable of paths; for one, use segment_file")
    paths = [_os.fspath(p) for p in paths]
    for path in paths:
        if not isinstance(path, str):
            raise TypeError("each path must be a str or os.PathLike of str")
        _checked_name(path)
    return paths


def _format(format):
    return _name("format", format, _quorvel.parse_format, _quorvel.format_names)


def _file_options(paths, output, output_dir, format, line_numbers, tags, rules, abbreviations,
                  encoding, paragraphs, language, extra_abbreviations=None) -> dict:
    """Every argument of a run that writes results files, checked as the
    command line checks its options, before anything is read or written:
    the native call's arguments (paths as bytes, the list's entries read)."""
    paths = _paths(paths)
    native_format = _format(format)
    line_numbers, tags = _flag("line_numbers", line_numbers), _flag("tags", tags)
    paragraphs = _flag("paragraphs", paragraphs)
    if native_format != _quorvel.Format.Seg and (line_numbers or tags):
        raise ValueError("line_numbers and tags apply to format seg only")
    if output is not None and output_dir is not None:
        raise ValueError("output_dir excludes output")
    output = _checked_name(_os.fspath(output)) if output is not None else b""
    if output_dir is not None:
        output_dir = _checked_name(_os.fspath(output_dir))
        if not output_dir:
            raise ValueError("output_dir must name a folder")
    (native_rules, code), (native_encoding, codec) = (_rules_and_language(rules, language),
                                                      _encoding(encoding))
    return dict(paths=[_os.fsencode(p) for p in paths], rules=native_rules,
                encoding=native_encoding, abbreviations=_abbreviations(abbreviations, codec),
                output=output, line_numbers=line_numbers, tags=tags, paragraphs=paragraphs,
                language=code, format=native_format, output_dir=output_dir or b"",
                extra_abbreviations=_extra_abbreviations(extra_abbreviations, codec))


def segment_files(paths, *, jobs: int | None = None, output: str | None = None,
                  output_dir: str | None = None, format: str = "seg", line_numbers: bool = False,
                  tags: bool = False, rules: str | None = None, abbreviations=None,
                  encoding: str = "utf-8", paragraphs: bool = False,
                  language: str = "en", extra_abbreviations=None) -> list[str]:
    """Writes the results file of each path as quorvel-cli does, and returns
    the results names in the order of paths (one name when output is given:
    all results go to output, named exactly so, as quorvel-cli -o does).

    format: the results' form, as quorvel-cli -f takes it: "seg" (the
        results file form: a.txt gives a.seg), "plain" (the sentences as
        the text holds them, one a line, LF: a.sent) or "jsonl" (one JSON
        object a sentence, with its byte offsets: a.jsonl).
    output: one results file for all, named as quorvel-cli -o names it.
    output_dir: each input's results in this folder, under the input's
        file name, instead of beside it (quorvel-cli --output-dir); the
        folder is made when missing. It cannot go with output.
    jobs: threads (None: one per processor). line_numbers and tags (seg
    only) and paragraphs take a bool only; rules, abbreviations,
    extra_abbreviations, encoding, paragraphs and language are the
    Segmenter's. Raises FileNotFoundError
    for a missing input, ValueError for a name that holds a NUL and for
    options the command line refuses, and OSError with the program's
    messages when an input cannot be read or a results file cannot be
    written; an input that fails gets no results, no input is ever
    overwritten, and with output, when no input could be read, the earlier
    results file stays as it was.
    """
    native = _file_options(paths, output, output_dir, format, line_numbers, tags, rules,
                           abbreviations, encoding, paragraphs, language, extra_abbreviations)
    for path in native["paths"]:
        if not _os.path.exists(path):
            raise FileNotFoundError(2, "No such file or directory", _os.fsdecode(path))
    if jobs is None:
        jobs = len(_os.sched_getaffinity(0))
    if not isinstance(jobs, int) or isinstance(jobs, bool):
        raise TypeError(f"jobs must be an int, not {type(jobs).__name__}")
    if not 1 <= jobs <= _MAX_JOBS:
        raise ValueError(f"jobs must be from 1 to {_MAX_JOBS}, not {jobs}")
    try:
        names = _quorvel.segment_files(jobs=jobs, **native)
    except RuntimeError as failure:
        raise OSError(str(failure)) from None
    return [_os.fsdecode(name) for name in names]


def segment_file(path, *, output: str | None = None, output_dir: str | None = None,
                 format: str = "seg", line_numbers: bool = False, tags: bool = False,
                 rules: str | None = None, abbreviations=None, encoding: str = "utf-8",
                 paragraphs: bool = False, language: str = "en",
                 extra_abbreviations=None) -> str:
    """Writes path's results file as quorvel-cli does (NAME.seg beside it,
    by format, in output_dir, or output) and returns its name. See
    segment_files."""
    return segment_files([path], jobs=1, output=output, output_dir=output_dir, format=format,
                         line_numbers=line_numbers, tags=tags, rules=rules,
                         abbreviations=abbreviations, encoding=encoding, paragraphs=paragraphs,
                         language=language, extra_abbreviations=extra_abbreviations)[0]
