"""Results files written by a local Dask cluster of two worker processes:
the same bytes as quorvel-cli, names settled before anything is submitted,
and every task run to its end before a failure is raised."""

import os
import signal
import subprocess
import sys
import time

import pytest

distributed = pytest.importorskip("distributed")

import quorvel.dask  # noqa: E402

CLI = os.environ["QUORVEL_CLI"]


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as connected:
        yield connected


def cli(folder, *arguments):
    """quorvel-cli as a new user runs it, without a list file anywhere."""
    home = folder / "home"
    home.mkdir(exist_ok=True)
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), LC_ALL="C.UTF-8")
    subprocess.run([CLI, "-q", *map(str, arguments)], cwd=home, env=env, check=True)


def corpus(folder, count):
    paths = []
    for i in range(count):
        path = folder / f"part{i:03}.txt"
        path.write_text(f"Part {i} begins. Mr. Smith ends it here! Dr. Quill? Yes.\n" * (i % 3 + 1))
        paths.append(str(path))
    return paths


def test_a_local_cluster_writes_what_the_command_line_writes(tmp_path, client):
    paths = corpus(tmp_path, 6)
    names = quorvel.dask.segment_files(paths, client=client, line_numbers=True)
    assert names == [p[:-4] + ".seg" for p in paths]
    ours = {n: open(n, "rb").read() for n in names}
    for n in names:
        os.remove(n)
    cli(tmp_path, "-n", *paths)
    assert {n: open(n, "rb").read() for n in names} == ours


@pytest.mark.parametrize("options", [{}, {"line_numbers": True, "tags": True}])
def test_one_results_file_is_what_the_command_line_writes_with_o(tmp_path, client, options):
    paths = corpus(tmp_path, 7)
    (tmp_path / "all.seg").write_bytes(b"earlier results")
    names = quorvel.dask.segment_files(paths, client=client, output=str(tmp_path / "all.seg"),
                                       **options)
    assert names == [str(tmp_path / "all.seg")]
    ours = (tmp_path / "all.seg").read_bytes()
    flags = ["-n", "-t"] if options else []
    cli(tmp_path, *flags, "-o", tmp_path / "cli.seg", *paths)
    assert ours == (tmp_path / "cli.seg").read_bytes()
    # The parts are gone.
    assert sorted(os.listdir(tmp_path)) == sorted(
        [os.path.basename(p) for p in paths] + ["all.seg", "cli.seg", "home"])


def test_inputs_that_share_a_results_name_are_refused_and_nothing_is_written(tmp_path, client):
    (tmp_path / "notes").write_text("First one. Yes.\n")
    (tmp_path / "notes.txt").write_text("Second one. Yes.\n")
    (tmp_path / "notes.seg").write_bytes(b"earlier results")
    with pytest.raises(ValueError, match="notes.seg"):
        quorvel.dask.segment_files([tmp_path / "notes", tmp_path / "notes.txt"], client=client)
    assert (tmp_path / "notes.seg").read_bytes() == b"earlier results"


@pytest.mark.parametrize("output", [None, "all.seg"])
def test_one_failing_input_of_200_is_named_after_the_others_are_written(tmp_path, client, output):
    paths = corpus(tmp_path, 200)
    missing = str(tmp_path / "part123.txt")
    os.remove(missing)
    with pytest.raises(quorvel.dask.SegmentationError) as raised:
        quorvel.dask.segment_files(paths, client=client,
                                   output=None if output is None else str(tmp_path / output))
    assert list(raised.value.failures) == [missing]
    assert "No such file" in raised.value.failures[missing] and missing in str(raised.value)
    written = [p for p in paths if p != missing]
    if output is None:
        assert raised.value.names == [p[:-4] + ".seg" for p in written]
        assert all(os.path.exists(p[:-4] + ".seg") for p in written)
    else:
        ours = (tmp_path / "all.seg").read_bytes()
        cli(tmp_path, "-o", tmp_path / "cli.seg", *written)
        assert ours == (tmp_path / "cli.seg").read_bytes()


FIXTURES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixtures")


@pytest.mark.parametrize("code, name", [("de", "german"), ("zh", "chinese")])
def test_each_language_is_cut_as_the_command_line_cuts_it(tmp_path, client, code, name):
    """The German and the Chinese paragraph every door cuts alike, named as
    NLTK names the language."""
    source = tmp_path / "text.txt"
    source.write_bytes(open(os.path.join(FIXTURES, f"language-{code}.txt"), "rb").read())
    names = quorvel.dask.segment_files([source], client=client, language=name)
    ours = open(names[0], "rb").read()
    cli(tmp_path, "-l", code, "-o", tmp_path / "cli.seg", source)
    assert ours == (tmp_path / "cli.seg").read_bytes()


def test_rules_that_cannot_cut_the_language_are_refused_before_anything_is_submitted(
        tmp_path, client):
    paths = corpus(tmp_path, 2)
    for options, said in ((dict(rules="specified", language="de"),
                           "the specified rules cut English only; German text"),
                          (dict(language="klingon"), "language must be one of en, de")):
        with pytest.raises(ValueError, match=said):
            quorvel.dask.segment_files(paths, client=client, **options)
    assert sorted(os.listdir(tmp_path)) == sorted(os.path.basename(p) for p in paths)


SUFFIXES = {"seg": ".seg", "plain": ".sent", "jsonl": ".jsonl"}


@pytest.mark.parametrize("form", SUFFIXES)
def test_each_form_into_a_folder_and_into_one_file_as_the_command_line(tmp_path, client, form):
    """Plain and jsonl parts join as quorvel-cli -o writes those forms:
    each input's sentences after the one before, nothing between."""
    paths = corpus(tmp_path, 4)
    out = tmp_path / "out" / "below"
    names = quorvel.dask.segment_files(paths, client=client, format=form, output_dir=out)
    assert names == [str(out / (os.path.basename(p)[:-4] + SUFFIXES[form])) for p in paths]
    cli(tmp_path, "-f", form, "--output-dir", tmp_path / "cli", *paths)
    for name in names:
        assert open(name, "rb").read() == (tmp_path / "cli" / os.path.basename(name)).read_bytes()
    one = str(tmp_path / f"all{SUFFIXES[form]}")
    assert quorvel.dask.segment_files(paths, client=client, format=form, output=one) == [one]
    cli(tmp_path, "-f", form, "-o", tmp_path / f"cli{SUFFIXES[form]}", *paths)
    assert open(one, "rb").read() == (tmp_path / f"cli{SUFFIXES[form]}").read_bytes()
    assert hidden(tmp_path) == []


def test_abbreviations_from_an_iterator_reach_every_task(tmp_path, client):
    paths = corpus(tmp_path, 3)
    for path in paths:
        with open(path, "a") as text:
            text.write("We met Gen. Gordon there.\n")
    results = {}
    for name, entries in (("listed", ["Gen."]), ("iterated", iter(["Gen."])),
                          ("none", [])):
        out = quorvel.dask.segment_files(paths, client=client, abbreviations=entries,
                                         output=str(tmp_path / f"{name}.seg"))
        results[name] = open(out[0], "rb").read()
    assert results["iterated"] == results["listed"] != results["none"]


class UnusableClient:
    """A client that fails the test if anything reaches it."""

    def __getattr__(self, name):
        raise AssertionError(f"client.{name} was used")


CLIENT_SIDE_REFUSALS = {
    "a keyword segment_files does not take": (dict(line_number=True), TypeError, "line_number"),
    "jobs, which a task does not take": (dict(jobs=2), TypeError, "jobs"),
    "an unknown form": (dict(format="xml"), ValueError, "format must be one of seg, plain"),
    "numbers with plain": (dict(format="plain", line_numbers=True), ValueError,
                           "line_numbers and tags apply to format seg only"),
    "an unknown encoding": (dict(encoding="ebcdic"), ValueError, "encoding must be one of"),
    "a flag that is no bool": (dict(paragraphs="yes"), TypeError, "paragraphs must be a bool"),
    "one file and a folder": (dict(output="all", output_dir="out"), ValueError,
                              "output_dir excludes output"),
}


@pytest.mark.parametrize("options, error, said", CLIENT_SIDE_REFUSALS.values(),
                         ids=CLIENT_SIDE_REFUSALS.keys())
def test_wrong_arguments_are_refused_on_the_client(tmp_path, options, error, said):
    paths = corpus(tmp_path, 2)
    with pytest.raises(error, match=said):
        quorvel.dask.segment_files(paths, client=UnusableClient(), **options)
    assert sorted(os.listdir(tmp_path)) == sorted(os.path.basename(p) for p in paths)


def hidden(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith("."))


def test_a_long_output_name_takes_parts_that_fit(tmp_path, client):
    """The parts' names once went past the folder's name limit: every task
    failed, and the clean-up emptied the earlier results."""
    paths = corpus(tmp_path, 3)
    output = tmp_path / ("n" * 251 + ".seg")  # 255 bytes, the limit
    output.write_bytes(b"earlier results")
    names = quorvel.dask.segment_files(paths, client=client, output=str(output))
    assert names == [str(output)]
    cli(tmp_path, "-o", tmp_path / "cli.seg", *paths)
    assert open(names[0], "rb").read() == (tmp_path / "cli.seg").read_bytes()
    assert hidden(tmp_path) == []


def test_one_results_file_of_no_input_read_keeps_the_earlier_one(tmp_path, client):
    (tmp_path / "folder.txt").mkdir()
    (tmp_path / "all.seg").write_bytes(b"earlier results")
    with pytest.raises(quorvel.dask.SegmentationError) as raised:
        quorvel.dask.segment_files([tmp_path / "folder.txt"], client=client,
                                   output=str(tmp_path / "all.seg"))
    assert raised.value.names == [] and "Is a directory" in str(raised.value)
    assert (tmp_path / "all.seg").read_bytes() == b"earlier results"
    assert hidden(tmp_path) == []


INTERRUPTED = """
import sys
import distributed
import quorvel.dask
folder = sys.argv[1]
paths = [f"{folder}/part{i:03}.txt" for i in range(int(sys.argv[2]))]
with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                              dashboard_address=None) as cluster, \\
        distributed.Client(cluster) as client:
    quorvel.dask.segment_files(paths, client=client, output=f"{folder}/all.seg")
"""


def test_an_interrupted_client_leaves_no_part_for_long(tmp_path):
    """Ctrl-C in the client left its hidden parts behind for good: they are
    removed then, and what a task still running writes afterwards carries
    the client's mark, so that the next run in the folder removes it."""
    count = 400
    for i in range(count):
        (tmp_path / f"part{i:03}.txt").write_text("It rained again. We stayed home.\n" * 300)
    (tmp_path / "all.seg").write_bytes(b"earlier results")
    client = subprocess.Popen([sys.executable, "-c", INTERRUPTED, str(tmp_path), str(count)],
                              env=dict(os.environ), stderr=subprocess.PIPE)
    deadline = time.monotonic() + 120
    while not hidden(tmp_path) and client.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    assert client.poll() is None, "the run ended before it could be interrupted"
    client.send_signal(signal.SIGINT)
    _, err = client.communicate(timeout=120)
    assert b"KeyboardInterrupt" in err
    assert (tmp_path / "all.seg").read_bytes() == b"earlier results"
    for name in hidden(tmp_path):
        assert name.startswith(".all.seg.quorvel-"), name
    cli(tmp_path, "-o", tmp_path / "after", tmp_path / "part000.txt")
    assert hidden(tmp_path) == []


def test_extra_abbreviations_are_the_command_lines_and_checked_on_the_client(tmp_path, client):
    paths = corpus(tmp_path, 2)
    (tmp_path / "home").mkdir()
    (tmp_path / "home" / "added.ini").write_text("begins.\n")
    names = quorvel.dask.segment_files(paths, client=client, extra_abbreviations=iter(["begins."]))
    for path, name in zip(paths, names):
        cli(tmp_path, "-A", "added.ini", "-o", tmp_path / "cli.seg", path)
        assert open(name, "rb").read() == open(tmp_path / "cli.seg", "rb").read()
    with pytest.raises(TypeError, match="extra_abbreviations"):
        quorvel.dask.segment_files(paths, client=client, extra_abbreviations=3)
