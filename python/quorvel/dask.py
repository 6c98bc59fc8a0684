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

import os as _os
import uuid as _uuid

try:
    import distributed as _distributed
except ImportError as _missing:
    raise ImportError("quorvel.dask needs Dask's distributed, which quorvel's dask extra "
                      "brings: pip install 'quorvel[dask]' (on Debian: apt install "
                      "python3-distributed)", name=__name__) from _missing

import quorvel as _package
from quorvel import _quorvel

del annotations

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


def _segment_one(path: str, options: dict):
    """One task: (results name, None) or (None, the reason it failed).
    It never raises, so that one failure stops no other task."""
    try:
        return _package.segment_file(path, **options), None
    except Exception as failure:  # noqa: BLE001 - every reason goes back to the caller
        return None, str(failure) or type(failure).__name__


def segment_files(paths, client=None, *, output: str | None = None,
                  output_dir: str | None = None, format: str = "seg",
                  line_numbers: bool = False, tags: bool = False, rules: str | None = None,
                  abbreviations=None, encoding: str = "utf-8", paragraphs: bool = False,
                  language: str = "en", extra_abbreviations=None) -> list[str]:
    """Submits quorvel.segment_file(path, ...) with these options for each
    path to client (the current client when None) and returns the results
    names in the order of paths. The options are quorvel.segment_files',
    and checked on the client as it checks them (a keyword it does not take
    is a TypeError, a value it refuses a ValueError) before anything is
    submitted.

    format: "seg", "plain" or "jsonl", as quorvel-cli -f takes it.
    output_dir: each input's results in this folder, under its file name
        (quorvel-cli --output-dir); the tasks make it when missing.
    output: one results file for all, as quorvel-cli -o writes it, in any
        form: each task writes its input's part beside it (hidden, on the
        shared storage, named as this process's temporary), and the client
        joins the parts in input order through the results writer (seg
        sentences numbered on across them with line_numbers; plain and
        jsonl parts one after the other, as quorvel-cli writes them); the
        parts are removed, also when the call is interrupted. Returns [its
        name]. When no input could be read, or the join fails, the earlier
        results file stays as it was.

    Raises ValueError, with nothing submitted or written, when two inputs
    would share a results name, a name holds a NUL, or an option's value is
    refused (unknown rules, language, encoding or form; rules that cannot
    cut the language; output with output_dir; numbers or tags with a form
    but seg); SegmentationError after every task has run when any input
    failed (the others' results are written), or when the parts could not
    be joined.
    """
    # What every task would refuse is refused once, before anything is
    # submitted.
    if output is not None:
        output = _os.fspath(output)
        if output in ("", "-"):
            raise ValueError("output must name a file on storage the client shares")
    def entries_once(entries):
        # Entries from an iterator are read once, here, and the same list
        # goes to every task.
        if isinstance(entries, (type(None), str, bytes, _os.PathLike)):
            return entries
        try:
            return list(entries)
        except TypeError:
            return entries  # refused below, in the words segment_files uses

    abbreviations, extra_abbreviations = (entries_once(abbreviations),
                                          entries_once(extra_abbreviations))
    native = _package._file_options(paths, output, output_dir, format, line_numbers, tags, rules,
                                    abbreviations, encoding, paragraphs, language,
                                    extra_abbreviations)
    paths = [_os.fsdecode(path) for path in native["paths"]]
    options = dict(output_dir=output_dir, format=format, line_numbers=line_numbers, tags=tags,
                   rules=rules, abbreviations=abbreviations, encoding=encoding,
                   paragraphs=paragraphs, language=language,
                   extra_abbreviations=extra_abbreviations)
    names, refused = _quorvel.plan_results(native["paths"], native["output"], native["format"],
                                           native["output_dir"])
    names = [_os.fsdecode(name) for name in names]
    refusals = [reason.decode("utf-8", "backslashreplace") for reason in refused if reason]
    if refusals:
        raise ValueError("\n".join(refusals))
    if client is None:
        client = _distributed.get_client()

    if output is None:
        done, failures = _run_tasks(client, paths, [options] * len(paths))
        if failures:
            raise SegmentationError(failures, [name for name, _ in done if name is not None])
        return names

    # One results file: parts beside it, each named as this process's
    # temporary (so that they fit the folder's name limit, and a later run
    # of any door removes what a killed client left), in the form's own
    # suffix, so that the tasks write them under those very names; the join
    # numbers them.
    target = _os.path.abspath(names[0] if names else output)
    run = _uuid.uuid4().hex[:12]
    suffix = _quorvel.results_suffix(native["format"])
    parts = [_os.fsdecode(_quorvel.temporary_name(_os.fsencode(target), f"{run}p{i}{suffix}"))
             for i in range(len(paths))]
    try:
        done, failures = _run_tasks(client, paths,
                                    [dict(options, output=part, line_numbers=False)
                                     for part in parts])
        written = [name for name, _ in done if name is not None]
        if paths and not written:
            # Nothing to join: the earlier results stay as they were.
            raise SegmentationError(failures, [])
        try:
            joined = _os.fsdecode(_quorvel.join_results(
                [_os.fsencode(p) for p in written], _os.fsencode(output), line_numbers,
                native["paths"], native["format"]))
        except RuntimeError as failure:
            raise SegmentationError(dict(failures, **{output: str(failure)}), []) from None
    finally:
        # Also after Ctrl-C in the client; a part that a task still running
        # writes later carries this process's mark, and goes with the next
        # run in that folder.
        for part in parts:
            try:
                _os.remove(part)
            except OSError:
                pass
    if failures:
        raise SegmentationError(failures, [joined])
    return [joined]


def _run_tasks(client, paths, options):
    """Runs every task, one a path with its options, to its end: what each
    gave, and {path: reason} for those that failed, in input order.
    Interrupted (Ctrl-C), it cancels the tasks not yet done before it lets
    the interruption go on."""
    futures = [client.submit(_segment_one, path, each, pure=False)
               for path, each in zip(paths, options)]
    try:
        done = client.gather(futures)
    except BaseException:
        client.cancel(futures)
        raise
    return done, {path: reason for path, (_, reason) in zip(paths, done) if reason is not None}
