"""Results files written on a Dask cluster, one task per file.

    from distributed import Client
    import quorvel.dask
    client = Client("scheduler:8786")
    names = quorvel.dask.segment_files(paths, rules="extended")

The workers read and write the files themselves: the paths must name the
same files on every worker (shared storage), and quorvel must be importable
there.
"""

from __future__ import annotations

import quorvel


def segment_files(paths, client=None, **options) -> list[str]:
    """Submits quorvel.segment_file(path, **options) for each path to client
    (the current client when None) and returns the results names in the
    order of paths. The first failure is raised here, as segment_file raises
    it."""
    from distributed import get_client

    if client is None:
        client = get_client()
    paths = list(paths)
    futures = [client.submit(quorvel.segment_file, path, pure=False, **options)
               for path in paths]
    return client.gather(futures)
