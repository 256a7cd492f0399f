"""What the Python package's tests share: pictool to compare with, the
samples, damaged files made from them, and the real charts when their
folder is there."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
SAMPLES = sorted((ROOT / "samples").glob("*.pic"))
PICTOOL = os.environ.get("LOTUSPIC_PICTOOL") or shutil.which("pictool") or "pictool"
REAL = Path(os.environ.get("LOTUSPIC_REAL_CHARTS") or ROOT.parent / "shared" / "real-pic")


def real_charts():
    return sorted(p for p in REAL.glob("*") if p.is_file() and p.suffix.lower() == ".pic")


def pictool(*args, check=True, env=None):
    return subprocess.run([PICTOOL, *map(str, args)], capture_output=True, check=check,
                          env=None if env is None else {**os.environ, **env})


@pytest.fixture(scope="session")
def damaged(tmp_path_factory):
    """Files that end early and files that are no PIC file, by name."""
    d = tmp_path_factory.mktemp("damaged")
    bar = (ROOT / "samples" / "bar.pic").read_bytes()
    files = {
        "cut.pic": bar[:200],            # cut off inside the picture
        "header-only.pic": bar[:17],     # never started
        "unknown.pic": bar[:40] + b"\x12" + bar[41:],
        "notes.pic": b"just some words, no chart\n",
        "stub.pic": bar[:10],            # shorter than the signature
    }
    for name, data in files.items():
        (d / name).write_bytes(data)
    return d
