"""Results files written by a local Dask cluster of two worker processes."""

import os
import subprocess

import pytest

distributed = pytest.importorskip("distributed")

import quorvel.dask  # noqa: E402


def test_a_local_cluster_writes_what_the_command_line_writes(tmp_path):
    texts = {f"part{i}.txt": f"Part {i} begins. It ends here! Dr. Who? Yes.\n" * (i + 1)
             for i in range(6)}
    listed = tmp_path / "abbrev.ini"
    listed.write_text("Dr.\n")
    for name, text in texts.items():
        (tmp_path / name).write_text(text)
    paths = [str(tmp_path / name) for name in texts]
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        names = quorvel.dask.segment_files(paths, client=client, abbreviations=str(listed),
                                           line_numbers=True)
        assert names == [p[:-4] + ".seg" for p in paths]
        ours = {n: open(n, "rb").read() for n in names}
        with pytest.raises(FileNotFoundError):
            quorvel.dask.segment_files([str(tmp_path / "missing.txt")], client=client)
    for n in names:
        os.remove(n)
    subprocess.run([os.environ["QUORVEL_CLI"], "-q", "-n", "-a", str(listed), *paths], check=True)
    assert {n: open(n, "rb").read() for n in names} == ours
