"""Results files written on a Dask cluster, one task per file.

    from distributed import Client
    import quorvel.dask
    client = Client("scheduler:8786")
    names = quorvel.dask.segment_files(paths, rules="extended")

The workers read and write the files themselves: the paths must name the
same files on every worker (shared storage), and quorvel must be importable
there.

The run is planned on the client before anything is submitted, by the same
rules as quorvel-cli and segment_files: results names, and inputs whose
results would replace an earlier input's (notes and notes.txt both give
notes.seg), which refuse the whole call with nothing written. Every task
runs to its end; only then does a failure raise, as one SegmentationError
that names each failed file with its reason, after the others' results are
written.
"""

from __future__ import annotations

import os
import uuid

import quorvel
from quorvel import _quorvel

__all__ = ["segment_files", "SegmentationError"]


class SegmentationError(OSError):
    """Some inputs of a run failed; the others' results are written.

    failures: {path: reason} for each failed input, in input order.
    names: the results names written (for one results file, its name when
        it was written), in input order.
    """

    def __init__(self, failures: dict[str, str], names: list[str]):
        lines = [f"{path}: {reason}" for path, reason in failures.items()]
        super().__init__(f"{len(failures)} of the inputs failed:\n" + "\n".join(lines))
        self.failures = failures
        self.names = names


def _segment_one(path: str, output: str | None, options: dict):
    """One task: (results name, None) or (None, the reason it failed).
    It never raises, so that one failure stops no other task."""
    try:
        return quorvel.segment_file(path, output=output, **options), None
    except Exception as failure:  # noqa: BLE001 - every reason goes back to the caller
        return None, str(failure) or type(failure).__name__


def segment_files(paths, client=None, *, output: str | None = None, **options) -> list[str]:
    """Submits quorvel.segment_file(path, **options) for each path to client
    (the current client when None) and returns the results names in the
    order of paths.

    output: one results file for all, as quorvel-cli -o writes it: each
        task writes its input's part beside it (hidden, on the shared
        storage), and the client joins the parts in input order through
        the results writer, numbering on across them with line_numbers;
        the parts are removed. Returns [its name].

    Raises ValueError, with nothing submitted or written, when two inputs
    would share a results name; SegmentationError after every task has run
    when any input failed (the others' results are written).
    """
    from distributed import get_client

    if client is None:
        client = get_client()
    if isinstance(paths, (str, bytes, os.PathLike)):
        raise TypeError("paths must be an iterable of paths")
    paths = [os.fspath(p) for p in paths]
    for path in paths:
        if not isinstance(path, str):
            raise TypeError("each path must be a str or os.PathLike of str")
    if output is not None:
        output = os.fspath(output)
        if output in ("", "-"):
            raise ValueError("output must name a file on storage the client shares")
    names, refused = _quorvel.plan_results(paths, output or "")
    refusals = [reason for reason in refused if reason]
    if refusals:
        raise ValueError("\n".join(refusals))

    if output is None:
        futures = [client.submit(_segment_one, path, None, options, pure=False) for path in paths]
        done = client.gather(futures)
        failures = {path: reason for path, (_, reason) in zip(paths, done) if reason is not None}
        if failures:
            raise SegmentationError(failures,
                                    [name for name, _ in done if name is not None])
        return names

    # One results file: parts beside it, numbered by the join.
    target = names[0] if names else output
    folder, base = os.path.split(os.path.abspath(target))
    run = uuid.uuid4().hex
    parts = [os.path.join(folder, f".{base}.{run}.part{i}.seg") for i in range(len(paths))]
    part_options = dict(options, line_numbers=False)
    line_numbers = bool(options.get("line_numbers", False))
    try:
        futures = [client.submit(_segment_one, path, part, part_options, pure=False)
                   for path, part in zip(paths, parts)]
        done = client.gather(futures)
        failures = {path: reason for path, (_, reason) in zip(paths, done) if reason is not None}
        written = [part for part, (name, _) in zip(parts, done) if name is not None]
        try:
            joined = _quorvel.join_results(written, output, line_numbers, paths)
        except RuntimeError as failure:
            raise OSError(str(failure)) from None
    finally:
        for part in parts:
            try:
                os.remove(part)
            except FileNotFoundError:
                pass
    if failures:
        raise SegmentationError(failures, [joined])
    return [joined]
