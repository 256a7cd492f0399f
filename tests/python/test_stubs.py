"""The type stubs: stubtest finds them the same as the module, and mypy
checks a user's program against them."""

import os
import subprocess
import sys

import pytest

pytest.importorskip("mypy")

USE = """\
import lotuspic
from lotuspic.batch import convert

pic: lotuspic.Picture = lotuspic.read("chart.pic", encoding="CP437")
svg: str = pic.svg()
png: bytes = pic.png(width=640)
info = pic.info["sha256"]
texts: list[str] = pic.texts
summary = convert(["charts"], "out", format="pdf", scheduler="local:2")
lost: int = summary.lost
try:
    lotuspic.read(b"...")
except lotuspic.NotPicError as e:
    where: str | None = e.path
"""


def mypy(tmp_path, text):
    (tmp_path / "use.py").write_text(text)
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                           "--cache-dir", str(tmp_path / "cache"), str(tmp_path / "use.py")],
                          capture_output=True, text=True, cwd=tmp_path, env=os.environ)


def test_stubs_match_the_module(tmp_path):
    r = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--mypy-config-file",
                        os.devnull, "lotuspic"], capture_output=True, text=True,
                       cwd=tmp_path)
    assert r.returncode == 0, r.stdout + r.stderr


def test_mypy_checks_a_program_against_them(tmp_path):
    ok = mypy(tmp_path, USE)
    assert ok.returncode == 0, ok.stdout
    wrong = mypy(tmp_path, USE + 'lotuspic.read("a.pic").png(width="wide")\n'
                 'n: int = lotuspic.read("a.pic").svg()\n')
    assert wrong.returncode == 1
    assert 'Argument "width" to "png" of "Picture" has incompatible type "str"' in wrong.stdout
    assert 'Incompatible types in assignment (expression has type "str"' in wrong.stdout
