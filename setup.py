"""Builds lotuspic's extension module with the project's CMake build (the
same tree as pictool's) and puts it, with the filter library beside it,
into the package: `pip install --no-build-isolation .`"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def run(self) -> None:
        tree = Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 1, 6))
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(tree),
                        "-DCMAKE_BUILD_TYPE=Release", "-DRORAR_BUILD_TESTS=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(tree), "--target", "lotuspic",
                        "-j", jobs], check=True)
        built = tree / "python" / "lotuspic"
        module = next(built.glob("_lotuspic*.so"), None)
        if module is None:
            sys.exit("lotuspic: the extension module was not built: see the "
                     "configure step's line 'Left out' above")
        target = Path(self.get_ext_fullpath("lotuspic._lotuspic")).parent
        target.mkdir(parents=True, exist_ok=True)
        shutil.copy2(module, Path(self.get_ext_fullpath("lotuspic._lotuspic")))
        for library in built.glob("librorar_udi.so*"):
            shutil.copy2(library, target / library.name)


setup(ext_modules=[Extension("lotuspic._lotuspic", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
