from collections.abc import Iterable
from typing import Any, Literal

class SegmentationError(OSError):
    failures: dict[str, str]
    names: list[str]
    def __init__(self, failures: dict[str, str], names: list[str]) -> None: ...

def segment_files(paths: Iterable[Any], client: Any = None, *, output: str | None = None,
                  output_dir: str | None = None,
                  format: Literal["seg", "plain", "jsonl"] = "seg", line_numbers: bool = False,
                  tags: bool = False, rules: Literal["specified", "extended"] | None = None,
                  abbreviations: Any = None, encoding: str = "utf-8", paragraphs: bool = False,
                  language: str = "en", extra_abbreviations: Any = None) -> list[str]: ...
