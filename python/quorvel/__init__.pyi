import os
from collections.abc import Iterable, Iterator
from typing import Literal, NamedTuple, Optional, Union

_Path = Union[str, os.PathLike[str]]
_Abbreviations = Union[None, _Path, Iterable[str]]
_Rules = Optional[Literal["specified", "extended"]]

__version__: str

class Segmenter:
    rules: _Rules
    language: str
    encoding: str
    paragraphs: bool
    def __init__(self, rules: _Rules = None, abbreviations: _Abbreviations = None,
                 encoding: str = "utf-8", paragraphs: bool = False,
                 language: str = "en", extra_abbreviations: _Abbreviations = None) -> None: ...
    def spans(self, text: str) -> list[tuple[int, int]]: ...
    def split(self, text: str) -> list[str]: ...
    def tokenize(self, text: str, realign_boundaries: bool = True) -> list[str]: ...
    def span_tokenize(self, text: str,
                      realign_boundaries: bool = True) -> Iterator[tuple[int, int]]: ...
    def tokenize_sents(self, texts: Iterable[str]) -> list[list[str]]: ...
    def span_tokenize_sents(self, texts: Iterable[str]) -> Iterator[list[tuple[int, int]]]: ...

_Format = Literal["seg", "plain", "jsonl"]

def sent_tokenize(text: str, language: str = "english") -> list[str]: ...
def segment_file(path: _Path, *, output: _Path | None = None, output_dir: _Path | None = None,
                 format: _Format = "seg", line_numbers: bool = False, tags: bool = False,
                 rules: _Rules = None, abbreviations: _Abbreviations = None,
                 encoding: str = "utf-8", paragraphs: bool = False,
                 language: str = "en", extra_abbreviations: _Abbreviations = None) -> str: ...
def segment_files(paths: Iterable[_Path], *, jobs: int | None = None,
                  output: _Path | None = None, output_dir: _Path | None = None,
                  format: _Format = "seg", line_numbers: bool = False, tags: bool = False,
                  rules: _Rules = None, abbreviations: _Abbreviations = None,
                  encoding: str = "utf-8", paragraphs: bool = False,
                  language: str = "en",
                  extra_abbreviations: _Abbreviations = None) -> list[str]: ...

class AbbreviationCandidate(NamedTuple):
    entry: str
    count: int
    example: str
    score: float
    without: int

def shipped_abbreviations() -> list[str]: ...
def learn_abbreviations(texts: Union[str, Iterable[str]], *, encoding: str = "utf-8",
                        abbreviations: _Abbreviations = None,
                        extra_abbreviations: _Abbreviations = None) -> list[AbbreviationCandidate]: ...
