"""The package's own build backend (PEP 517): pip's way in, offline.

    pip install .            (in a venv, or --user)
    pip wheel .              a wheel for the Python that runs pip

It needs nothing from an index: CMake builds the extension for the Python
that runs this backend (its headers must be there), with the system's
pybind11, and the wheel is put together here. The version is the build's
own: CMake writes it from the project into quorvel/version.h.
"""

import base64
import hashlib
import io
import os
import re
import subprocess
import sys
import sysconfig
import tarfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKAGE_FILES = ["__init__.py", "__init__.pyi", "dask.py", "dask.pyi", "py.typed"]
SUMMARY = "English text cut into sentences"


def _tag() -> str:
    """The wheel's tag for the running Python: cp311-cp311-linux_x86_64."""
    impl = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{impl}-{impl}-{platform}"


def _build() -> tuple[str, str]:
    """Builds the extension for this Python; returns its path and the version."""
    # A folder for each interpreter: two of one version may differ in
    # where their headers are.
    which = hashlib.sha256(os.path.realpath(sys.executable).encode()).hexdigest()[:8]
    build = os.path.join(ROOT, "build", "pip", f"{_tag()}-{which}")
    # pip shows what is printed here with -v, and on a failure; the
    # compiler's errors are in Ninja's output, so it goes to standard error
    # rather than nowhere.
    print(f"quorvel_build: building the extension for {sys.executable} in {build}"
          " (a minute or two the first time)", file=sys.stderr, flush=True)
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUORVEL_UI=OFF", "-DQUORVEL_TESTS=OFF", "-DQUORVEL_BENCH=OFF",
                    "-DQUORVEL_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"],
                   check=True, stdout=subprocess.DEVNULL)
    jobs = str(min(os.cpu_count() or 1, 4))
    subprocess.run(["cmake", "--build", build, "-j", jobs, "--target", "_quorvel"], check=True,
                   stdout=sys.stderr)
    with open(os.path.join(build, "engine", "include", "quorvel", "version.h"),
              encoding="ascii") as header:
        version = re.search(r'#define QUORVEL_VERSION "([^"]+)"', header.read()).group(1)
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    return os.path.join(build, "python", "quorvel", "_quorvel" + suffix), version


def _extras() -> dict[str, list[str]]:
    """pyproject.toml's [project.optional-dependencies], each extra's
    requirements in order: the one place they are written."""
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as project:
        text = project.read()
    try:
        import tomllib
    except ImportError:  # before Python 3.11: the table's simple form, read by hand
        table = re.search(rb"^\[project\.optional-dependencies\]\n(.*?)(?=^\[|\Z)", text,
                          re.M | re.S)
        return {m.group(1).decode(): re.findall(r'"([^"]+)"', m.group(2).decode())
                for m in re.finditer(rb"^([A-Za-z0-9_.-]+)\s*=\s*\[(.*?)\]",
                                     table.group(1) if table else b"", re.M | re.S)}
    return tomllib.loads(text.decode()).get("project", {}).get("optional-dependencies", {})


def _metadata(version: str) -> str:
    lines = [f"Metadata-Version: 2.1\nName: quorvel\nVersion: {version}\n"
             f"Summary: {SUMMARY}\nRequires-Python: >=3.9\n"]
    for extra, requirements in _extras().items():
        lines.append(f"Provides-Extra: {extra}\n")
        lines.extend(f'Requires-Dist: {requirement}; extra == "{extra}"\n'
                     for requirement in requirements)
    return "".join(lines)


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    extension, version = _build()
    files = {f"quorvel/{name}": open(os.path.join(ROOT, "python", "quorvel", name), "rb").read()
             for name in PACKAGE_FILES}
    with open(extension, "rb") as built:
        files["quorvel/" + os.path.basename(extension)] = built.read()
    info = f"quorvel-{version}.dist-info"
    files[f"{info}/METADATA"] = _metadata(version).encode()
    files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: quorvel_build\n"
                              f"Root-Is-Purelib: false\nTag: {_tag()}\n").encode()
    record = [_record_line(name, data) for name, data in files.items()]
    record.append(f"{info}/RECORD,,")
    files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
    name = f"quorvel-{version}-{_tag()}.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, name), "w",
                         zipfile.ZIP_DEFLATED) as wheel:
        for path, data in files.items():
            wheel.writestr(path, data)
    return name


def build_sdist(sdist_directory, config_settings=None):
    """The tracked source tree (git ls-files), with PKG-INFO."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as top:
        version = re.search(r"project\(Quorvel VERSION ([0-9.]+)", top.read()).group(1)
    tracked = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode().split("\0")
    base = f"quorvel-{version}"
    name = f"{base}.tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz") as sdist:
        for path in filter(None, tracked):
            sdist.add(os.path.join(ROOT, path), f"{base}/{path}", recursive=False)
        info = _metadata(version).encode()
        entry = tarfile.TarInfo(f"{base}/PKG-INFO")
        entry.size = len(info)
        sdist.addfile(entry, io.BytesIO(info))
    return name
