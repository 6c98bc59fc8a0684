from collections.abc import Iterable
from typing import Any

def segment_files(paths: Iterable[Any], client: Any = None, **options: Any) -> list[str]: ...
