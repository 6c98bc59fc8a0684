from collections.abc import Iterable
from typing import Any, Literal

class SegmentationError(OSError):
    failures: dict[str, str]
    names: list[str]
    def __init__(self, failures: dict[str, str], names: list[str]) -> None: ...

def segment_files(paths: Iterable[Any], client: Any = None, *, output: str | None = None,
                  rules: Literal["specified", "extended"] | None = None, language: str = "en",
                  **options: Any) -> list[str]: ...
