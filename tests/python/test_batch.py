"""lotuspic.batch on a real Dask cluster: Debian's scheduler and two worker
processes on 127.0.0.1, a folder of samples, damaged and real charts
converted, a worker killed during a run, the run started again: the
manifest complete and every output pictool's."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import SAMPLES, pictool, real_charts

distributed = pytest.importorskip("distributed")
from lotuspic import batch  # noqa: E402

DEADLINE = 120  # seconds for anything awaited


def wait_for(what, check, deadline=DEADLINE):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        got = check()
        if got:
            return got
        time.sleep(0.05)
    raise AssertionError(f"waited {deadline} s for {what}")


class Cluster:
    """A scheduler and its workers, each a process of ours, on loopback."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.file = tmp / "scheduler.json"
        self.env = {**os.environ, "DASK_DISTRIBUTED__WORKER__DAEMON": "False"}
        self.procs = []
        self.scheduler = self._start("scheduler", "--host", "127.0.0.1", "--port", "0",
                                     "--no-dashboard", "--scheduler-file", self.file)
        wait_for("the scheduler's file", lambda: self.file.exists() and self.file.stat().st_size)
        self.address = json.loads(self.file.read_text())["address"]
        self.workers = []

    def _start(self, kind, *args):
        log = open(self.tmp / f"{kind}-{len(self.procs)}.log", "wb")
        p = subprocess.Popen([sys.executable, "-m", f"distributed.cli.dask_{kind}",
                              *map(str, args)], env=self.env, stdout=log, stderr=log,
                             cwd=self.tmp)
        self.procs.append(p)
        return p

    def add_worker(self):
        n = len(self.workers)
        w = self._start("worker", "--scheduler-file", self.file, "--host", "127.0.0.1",
                        "--nthreads", "1", "--no-nanny", "--no-dashboard",
                        "--local-directory", self.tmp / f"worker-{n}",
                        "--name", f"w{n}-{len(self.procs)}")
        self.workers.append(w)
        return w

    def wait_for_workers(self, n):
        with distributed.Client(self.address, timeout=DEADLINE) as c:
            c.wait_for_workers(n, timeout=DEADLINE)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in self.procs:
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


@pytest.fixture
def cluster(tmp_path):
    c = Cluster(tmp_path)
    try:
        c.add_worker()
        c.add_worker()
        c.wait_for_workers(2)
        yield c
    finally:
        c.stop()


def collection(root, damaged, copies=1):
    """in/: the samples; in/sub/: damaged files and the real charts; in/dup/
    two files that would write one output; in/many/ more copies."""
    (root / "sub").mkdir(parents=True)
    (root / "dup").mkdir()
    for s in SAMPLES:
        shutil.copy(s, root)
    for f in sorted(damaged.iterdir()):
        shutil.copy(f, root / "sub")
    for r in real_charts():
        shutil.copy(r, root / "sub")
    shutil.copy(SAMPLES[0], root / "dup" / "a.PIC")
    shutil.copy(SAMPLES[1], root / "dup" / "a.pic")
    for i in range(copies - 1):
        many = root / "many" / str(i)
        many.mkdir(parents=True)
        for s in SAMPLES:
            shutil.copy(s, many)
    return root


def outputs(out):
    return {str(p.relative_to(out)): p.read_bytes() for p in sorted(out.rglob("*"))
            if p.is_file() and p.name != batch.MANIFEST}


def manifest_lines(out):
    return [json.loads(line) for line in (out / batch.MANIFEST).read_text().splitlines()]


def check_against_pictool(src, out, ref, fmt, extra=()):
    """Every output is pictool's, every file has its line with pictool's
    facts; returns the manifest's lines by path."""
    pictool("convert", "--recursive", "--out-dir", ref, "--format", fmt, *extra, src,
            check=False)
    assert outputs(out) == outputs(ref)
    lines = {line["path"]: line for line in manifest_lines(out)}
    files = sorted(str(p) for p in src.rglob("*") if p.suffix.lower() == ".pic")
    assert sorted(lines) == files
    info = [json.loads(t) for t in pictool("info", "--json", *files, check=False)
            .stdout.decode().splitlines()]
    for i in info:
        line = lines[i["path"]]
        assert (line["verdict"], line["size"], line["sha256"]) == \
            (i["verdict"], i["size"], i["sha256"]), i["path"]
        assert (line["error"] is None) == bool(line["outputs"]), line
    return lines


def test_collection_on_a_cluster(cluster, damaged, tmp_path):
    src = collection(tmp_path / "in", damaged)
    out = tmp_path / "out"
    s = batch.convert([src], out, format="svg", scheduler=cluster.address, progress=None)
    lines = check_against_pictool(src, out, tmp_path / "ref", "svg")
    assert s.lost == 0 and s.converted + s.failed == len(lines)
    by_name = {Path(p).name: line for p, line in lines.items()}
    assert by_name["notes.pic"]["verdict"] == "not-pic"
    assert by_name["notes.pic"]["error"] == "not a Lotus PIC file"
    assert by_name["cut.pic"]["warning"].startswith("the picture ends early")
    assert by_name["a.pic"]["error"] == f"another input already writes {Path('dup/a.svg')}"
    assert by_name["a.PIC"]["outputs"] == ["dup/a.svg"]

    # The chart data of the same files, as pictool data writes each.
    data = tmp_path / "data"
    batch.convert([src], data, format="data", scheduler=cluster.address, progress=None)
    for line in manifest_lines(data):
        want = pictool("data", line["path"], check=False)
        if line["outputs"]:
            assert (data / line["outputs"][0]).read_bytes() == want.stdout
        elif not line["error"].startswith("another input already writes"):
            assert f": {line['error']}".encode() in want.stderr, line

    # Again: nothing to do, and the manifest the same to the byte; the
    # folder given alone, not in a list.
    before = (out / batch.MANIFEST).read_bytes()
    again = batch.convert(src, out, format="svg", scheduler=cluster.address, progress=None)
    assert again.converted == 0 and again.skipped + again.failed == len(lines)
    assert (out / batch.MANIFEST).read_bytes() == before
    # A file changed is converted again, and only it.
    changed = src / "sub" / "cut.pic"
    changed.write_bytes(SAMPLES[2].read_bytes())
    third = batch.convert([src], out, format="svg", scheduler=cluster.address, progress=None)
    assert third.converted == 1
    assert manifest_lines(out) and check_against_pictool(src, out, tmp_path / "ref2", "svg")


def test_a_worker_killed_mid_run_loses_nothing(cluster, damaged, tmp_path):
    src = collection(tmp_path / "in", damaged, copies=60)
    out = tmp_path / "out"
    command = [sys.executable, "-m", "lotuspic.batch", "--scheduler", cluster.address,
               "--out-dir", out, "--format", "png", "--dpi", "200", "--files-per-task", "1",
               src]
    run = subprocess.Popen(list(map(str, command)), stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    manifest = out / batch.MANIFEST
    wait_for("the first lines of the manifest",
             lambda: manifest.exists() and manifest.read_text().count("\n") >= 10)
    victim = cluster.workers[0]
    victim.kill()  # by its pid: SIGKILL, mid-task
    victim.wait()
    assert run.poll() is None, "the run ended before the worker was killed"
    stdout, stderr = run.communicate(timeout=DEADLINE)
    assert run.returncode in (1, 2), stderr.decode()  # failed files; lost tasks

    # The worker started again, the run again: complete, and pictool's.
    cluster.add_worker()
    cluster.wait_for_workers(2)
    again = subprocess.run(list(map(str, command)), capture_output=True, timeout=DEADLINE)
    assert again.returncode == 1, again.stderr.decode()  # the damaged files fail
    assert b", lost 0 " in again.stdout
    check_against_pictool(src, out, tmp_path / "ref", "png", ["--dpi", "200"])
    assert not list(out.rglob(".lotuspic-*")), "a temporary file was left"


def test_command_line_refuses_bad_usage(tmp_path):
    chart = SAMPLES[0]
    # A size that no PNG takes is refused before any task runs (each task
    # failed on it, told as files lost with their workers); "localhost:N"
    # is an address, not a local cluster of N workers.
    env = {**os.environ, "DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT": "2s"}
    for args in (["--out-dir", tmp_path, "--format", "gif", tmp_path],
                 ["--out-dir", tmp_path, "--format", "svg", "--dpi", "100", tmp_path],
                 ["--format", "svg", tmp_path],
                 ["--scheduler", "local:1", "--out-dir", tmp_path, "--format", "png",
                  "--width", "0", chart],
                 ["--scheduler", "local:1", "--out-dir", tmp_path, "--format", "png",
                  "--dpi", "0", chart],
                 ["--scheduler", "local:two", "--out-dir", tmp_path, chart],
                 ["--scheduler", "localhost:1", "--out-dir", tmp_path, chart]):
        r = subprocess.run([sys.executable, "-m", "lotuspic.batch", *map(str, args)],
                           capture_output=True, timeout=DEADLINE, env=env)
        assert r.returncode == 4, (args, r.stderr)
        assert b"Traceback" not in r.stderr, (args, r.stderr)
    assert not list(tmp_path.glob(chart.stem + ".*"))
    # An OUT that cannot be made is told in a line, as pictool's status 3.
    (tmp_path / "a-file").write_bytes(b"")
    r = subprocess.run([sys.executable, "-m", "lotuspic.batch", "--scheduler", "local:1",
                        "--out-dir", str(tmp_path / "a-file"), str(chart)],
                       capture_output=True, timeout=DEADLINE)
    assert r.returncode == 3 and b"Traceback" not in r.stderr, r.stderr
    assert r.stderr.startswith(b"lotuspic.batch: ") and b"a-file" in r.stderr, r.stderr
