"""The notebook of docs/, executed by nbconvert as Jupyter runs it: the
chart shows itself as pictool's SVG (and a PNG), its numbers as a table."""

import json
import os
import subprocess
import sys

import pytest

import lotuspic
from conftest import ROOT

pytest.importorskip("nbconvert")
pytest.importorskip("ipykernel")


def test_notebook_shows_the_chart(tmp_path):
    env = {**os.environ, **{k: str(tmp_path / k) for k in (
        "JUPYTER_CONFIG_DIR", "JUPYTER_DATA_DIR", "JUPYTER_RUNTIME_DIR", "IPYTHONDIR")},
        "PYDEVD_DISABLE_FILE_VALIDATION": "1"}
    subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute",
                    ROOT / "docs" / "python.ipynb", "--output-dir", tmp_path,
                    "--output", "run.ipynb"], env=env, check=True, capture_output=True,
                   timeout=120)
    cells = json.loads((tmp_path / "run.ipynb").read_text())["cells"]
    shown = [o for c in cells if c["cell_type"] == "code" for o in c["outputs"]]
    data = [o["data"] for o in shown if "data" in o]
    svgs = ["".join(d["image/svg+xml"]) for d in data if "image/svg+xml" in d]
    bar = lotuspic.read(ROOT / "samples" / "bar.pic")
    assert svgs[0] == bar.svg()
    assert all("image/png" in d for d in data if "image/svg+xml" in d)
    assert any("text/html" in d and "<table" in "".join(d["text/html"]) for d in data)
    printed = "".join("".join(o.get("text", "")) for o in shown if o["output_type"] == "stream")
    assert "the picture ends early" in printed
    assert not [o for o in shown if o["output_type"] == "error"]
