"""pip's way in: builds the Python package with CMake, offline.

    /usr/bin/python3 -m pip install --no-build-isolation --no-index --user \
        --break-system-packages .

(Debian's pip asks for --break-system-packages even with --user; the
package then lives in ~/.local and touches nothing of the system's.)

The version is the build's own: CMake writes it from the project into
quorvel/version.h when it configures, and it is read there.
"""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(ROOT, "build", "setup-py")


def configure():
    """Configures the CMake build the extension comes from; returns the
    version its generated header holds."""
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUORVEL_UI=OFF", "-DQUORVEL_TESTS=OFF",
                    f"-DPython_EXECUTABLE={sys.executable}"], check=True,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(BUILD, "engine", "include", "quorvel", "version.h"),
              encoding="ascii") as header:
        return re.search(r'#define QUORVEL_VERSION "([^"]+)"', header.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "_quorvel"], check=True)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        built = os.path.join(BUILD, "python", "quorvel", os.path.basename(target))
        self.copy_file(built, target)


setup(
    name="quorvel",
    version=configure(),
    description="English text cut into sentences",
    packages=["quorvel"],
    package_dir={"quorvel": "python/quorvel"},
    package_data={"quorvel": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("quorvel._quorvel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
)
