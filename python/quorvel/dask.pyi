from collections.abc import Iterable
from typing import Any

class SegmentationError(OSError):
    failures: dict[str, str]
    names: list[str]
    def __init__(self, failures: dict[str, str], names: list[str]) -> None: ...

def segment_files(paths: Iterable[Any], client: Any = None, *, output: str | None = None,
                  **options: Any) -> list[str]: ...
