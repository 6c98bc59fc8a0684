"""Results files written on a Dask cluster, one task per file.

    from distributed import Client
    import quorvel.dask
    client = Client("scheduler:8786")
    names = quorvel.dask.segment_files(paths, rules="extended")
    names = quorvel.dask.segment_files(paths, language="german")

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


def segment_files(paths, client=None, *, output: str | None = None, rules: str | None = None,
                  language: str = "en", **options) -> list[str]:
    """Submits quorvel.segment_file(path, rules=rules, language=language,
    **options) for each path to client (the current client when None) and
    returns the results names in the order of paths.

    rules, language: as quorvel.Segmenter takes them: a language's name
        ("de", "german", "auto"), and no rules for the language's own.

    output: one results file for all, as quorvel-cli -o writes it: each
        task writes its input's part beside it (hidden, on the shared
        storage, named as this process's temporary), and the client joins
        the parts in input order through the results writer, numbering on
        across them with line_numbers; the parts are removed, also when the
        call is interrupted. Returns [its name]. When no input could be
        read, or the join fails, the earlier results file stays as it was.

    Raises ValueError, with nothing submitted or written, when two inputs
    would share a results name, a name holds a NUL, or the rules or the
    language are unknown or cannot go together; SegmentationError
    after every task has run when any input failed (the others' results are
    written), or when the parts could not be joined.
    """
    from distributed import get_client

    # What every task would refuse is refused once, before anything is
    # submitted.
    quorvel._rules_and_language(rules, language)
    extra = options.get("extra_abbreviations")
    if extra is not None:
        # Entries that are no list are refused here, not by every worker;
        # an iterator is read once, and its entries go to the workers.
        if not isinstance(extra, (str, bytes, os.PathLike)):
            try:
                options["extra_abbreviations"] = extra = list(extra)
            except TypeError:
                pass
        quorvel._extra_abbreviations(extra, quorvel._encoding(options.get("encoding", "utf-8"))[1])
    options = dict(options, rules=rules, language=language)
    if client is None:
        client = get_client()
    paths = quorvel._paths(paths)
    if output is not None:
        output = os.fspath(output)
        if output in ("", "-"):
            raise ValueError("output must name a file on storage the client shares")
        quorvel._checked_name(output)
    line_numbers = quorvel._flag("line_numbers", options.get("line_numbers", False))
    names, refused = _quorvel.plan_results([os.fsencode(p) for p in paths],
                                           os.fsencode(output or ""))
    names = [os.fsdecode(name) for name in names]
    refusals = [reason.decode("utf-8", "backslashreplace") for reason in refused if reason]
    if refusals:
        raise ValueError("\n".join(refusals))

    if output is None:
        done, failures = _run_tasks(client, paths, [None] * len(paths), options)
        if failures:
            raise SegmentationError(failures, [name for name, _ in done if name is not None])
        return names

    # One results file: parts beside it, each named as this process's
    # temporary (so that they fit the folder's name limit, and a later run
    # of any door removes what a killed client left), numbered by the join.
    target = os.path.abspath(names[0] if names else output)
    run = uuid.uuid4().hex[:12]
    parts = [os.fsdecode(_quorvel.temporary_name(os.fsencode(target), f"{run}p{i}.seg"))
             for i in range(len(paths))]
    try:
        done, failures = _run_tasks(client, paths, parts, dict(options, line_numbers=False))
        written = [part for part, (name, _) in zip(parts, done) if name is not None]
        if paths and not written:
            # Nothing to join: the earlier results stay as they were.
            raise SegmentationError(failures, [])
        try:
            joined = os.fsdecode(_quorvel.join_results(
                [os.fsencode(p) for p in written], os.fsencode(output), line_numbers,
                [os.fsencode(p) for p in paths]))
        except RuntimeError as failure:
            raise SegmentationError(dict(failures, **{output: str(failure)}), []) from None
    finally:
        # Also after Ctrl-C in the client; a part that a task still running
        # writes later carries this process's mark, and goes with the next
        # run in that folder.
        for part in parts:
            try:
                os.remove(part)
            except OSError:
                pass
    if failures:
        raise SegmentationError(failures, [joined])
    return [joined]


def _run_tasks(client, paths, outputs, options):
    """Runs every task to its end: what each gave, and {path: reason} for
    those that failed, in input order. Interrupted (Ctrl-C), it cancels the
    tasks not yet done before it lets the interruption go on."""
    futures = [client.submit(_segment_one, path, output, options, pure=False)
               for path, output in zip(paths, outputs)]
    try:
        done = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    return done, {path: reason for path, (_, reason) in zip(paths, done) if reason is not None}
