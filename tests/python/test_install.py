"""`pip install .` from the checkout, without the network and without build
isolation, as docs/python.md says: the package it installs stands alone
(its module and the filter beside it) and draws as pictool does."""

import os
import subprocess
import sys

import pytest

from conftest import ROOT, SAMPLES, pictool


@pytest.mark.skipif(not os.path.exists(ROOT / "setup.py"), reason="no checkout")
def test_pip_install_from_the_checkout(tmp_path):
    target = tmp_path / "site"
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    r = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation",
                        "--no-index", "--no-deps", "--target", target, ROOT],
                       capture_output=True, text=True, env=env, timeout=600)
    assert r.returncode == 0, r.stdout[-3000:] + r.stderr[-3000:]
    chart = SAMPLES[0]
    pictool("convert", chart, tmp_path / "want.svg")
    check = ("import sys, lotuspic\n"
             "pic = lotuspic.read(sys.argv[1])\n"
             "assert lotuspic.__file__.startswith(sys.argv[2]), lotuspic.__file__\n"
             "assert pic.info['filter']['path'].startswith(sys.argv[2]), pic.info\n"
             "sys.stdout.write(pic.svg())\n")
    env["PYTHONPATH"] = str(target)
    got = subprocess.run([sys.executable, "-c", check, chart, target], capture_output=True,
                         env=env, cwd=tmp_path, timeout=60)
    assert got.returncode == 0, got.stderr.decode()
    assert got.stdout == (tmp_path / "want.svg").read_bytes()
