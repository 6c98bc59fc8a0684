"""pip's way in: builds the Python package with CMake, offline.

    /usr/bin/python3 -m pip install --no-build-isolation --no-index --user \
        --break-system-packages .

(Debian's pip asks for --break-system-packages even with --user; the
package then lives in ~/.local and touches nothing of the system's.)
"""

import os
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        root = os.path.dirname(os.path.abspath(__file__))
        subprocess.run(["cmake", "-S", root, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DQUORVEL_UI=OFF", "-DQUORVEL_TESTS=OFF",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", build, "-j2", "--target", "_quorvel"], check=True)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        built = os.path.join(build, "python", "quorvel", os.path.basename(target))
        self.copy_file(built, target)


setup(
    name="quorvel",
    version="1.0.11",
    description="English text cut into sentences",
    packages=["quorvel"],
    package_dir={"quorvel": "python/quorvel"},
    package_data={"quorvel": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("quorvel._quorvel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
)
