"""Collections of PIC charts converted on a Dask cluster.

    python3 -m lotuspic.batch --scheduler local:8 --out-dir OUT --format svg charts/
    python3 -m lotuspic.batch --scheduler tcp://10.0.0.5:8786 --out-dir OUT --format pdf charts/

or from Python:

    from lotuspic.batch import convert
    summary = convert(["charts/"], "OUT", format="png", scheduler="local:8")

Sources are files and folders; the .pic files under a folder are found
recursively. Each output lands under OUT in the sources' tree as
``pictool convert --recursive`` lays it out: ``charts/q1/a.pic`` given as
``charts`` becomes ``OUT/q1/a.svg``, a file given by itself ``OUT/a.svg``.
Outputs are written whole (a temporary file renamed), so a reader never
sees half of one.

OUT/manifest.jsonl has a line for every file: path, size, sha256, verdict,
warning, outputs (relative to OUT), seconds, error and the options used. A
run that finds a file's line with the same sha256 and options and its
outputs in place leaves that file alone, so running again resumes an
interrupted run and otherwise changes nothing (the manifest included). A
file that cannot be converted is a line with its error, never a stopped
run. A task lost with a worker that died is run again by Dask on another
worker; a file whose task was lost for good has no line, and the next run
converts it.

The workers need lotuspic installed (the same version as the client).
"""

from __future__ import annotations

import argparse
import hashlib
import importlib.util
import json
import os
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, Iterator, List, Optional, Sequence, Tuple

import lotuspic

FORMATS = ("svg", "png", "pdf", "data")
MANIFEST = "manifest.jsonl"
_TEMP_PREFIX = ".lotuspic-"


@dataclass
class Summary:
    """What a run did: files converted (with or without a warning), left
    alone because the manifest has them, failed (a manifest line with an
    error, this run's or an unchanged file's), and lost (no line: their
    task died with its worker for good; run again)."""

    converted: int = 0
    skipped: int = 0
    failed: int = 0
    lost: int = 0
    seconds: float = 0.0
    manifest: str = ""
    lost_paths: List[str] = field(default_factory=list)

    @property
    def total(self) -> int:
        return self.converted + self.skipped + self.failed + self.lost


# --- The plan: which file goes where -----------------------------------


def _is_pic_name(name: str) -> bool:
    return os.path.splitext(name)[1].lower() == ".pic"


def _stem(path: str) -> str:
    base = os.path.basename(path)
    dot = base.rfind(".")
    return base[:dot] if dot > 0 else base


def _walk(root: str) -> Tuple[List[Tuple[str, str]], Optional[str]]:
    """Every .pic file under root (links to folders not followed) with its
    output folder relative to root, in the order of their paths; and why the
    folder could not be read, if it could not."""
    found: List[Tuple[Tuple[str, ...], str, str]] = []
    errors: List[OSError] = []
    for folder, dirs, files in os.walk(root, onerror=errors.append):
        dirs.sort()
        rel = os.path.relpath(folder, root)
        for name in files:
            path = os.path.join(folder, name)
            if _is_pic_name(name) and os.path.isfile(path):
                found.append((tuple(path.split(os.sep)), path, rel))
    found.sort()
    error = None
    if errors:
        error = f"cannot read the folder: {errors[0].strerror or errors[0]}"
    return [(path, rel) for _, path, rel in found], error


@dataclass
class _Job:
    path: str
    output: Optional[str]  # relative to OUT; None: not converted
    error: Optional[str] = None


def _plan(sources: Sequence[str], fmt: str) -> List[_Job]:
    """The files of `sources` and each one's output path under OUT."""
    ext = "json" if fmt == "data" else fmt
    jobs: List[_Job] = []
    for source in sources:
        if os.path.isdir(source):
            files, error = _walk(source)
            if error:
                jobs.append(_Job(source, None, error))
            for path, rel in files:
                out = os.path.normpath(os.path.join(rel, f"{_stem(path)}.{ext}"))
                jobs.append(_Job(path, out))
        else:
            jobs.append(_Job(source, f"{_stem(source)}.{ext}"))
    return jobs


# --- One file on a worker -----------------------------------------------


def _write_whole(path: str, data: bytes) -> None:
    """Writes `path` whole: a temporary file beside it, renamed over it."""
    folder = os.path.dirname(path) or "."
    os.makedirs(folder, exist_ok=True)
    fd, temp = tempfile.mkstemp(prefix=_TEMP_PREFIX + os.path.basename(path) + ".",
                                suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temp, 0o666 & ~mask)
        os.replace(temp, path)
    except BaseException:
        try:
            os.unlink(temp)
        except OSError:
            pass
        raise


def _document(pic: lotuspic.Picture, options: Dict[str, Any]) -> bytes:
    fmt = options["format"]
    if fmt == "svg":
        return pic.svg().encode("utf-8")
    if fmt == "png":
        return pic.png(width=options["width"], dpi=options["dpi"])
    if fmt == "pdf":
        return pic.pdf()
    # As `pictool data FILE` writes it.
    text, why = pic._reading.data()
    if text is None:
        raise lotuspic.Error(str(why), pic.path)
    return str(text).encode("utf-8")


def _unchanged(previous: Optional[Dict[str, Any]], sha256: str,
               options: Dict[str, Any], out_dir: str) -> bool:
    return (previous is not None and previous.get("sha256") == sha256
            and previous.get("options") == options
            and all(os.path.isfile(os.path.join(out_dir, o))
                    for o in previous.get("outputs") or []))


def convert_file(path: str, output: Optional[str], out_dir: str,
                 options: Dict[str, Any], previous: Optional[Dict[str, Any]] = None,
                 taken: bool = False, location: Optional[str] = None) -> Dict[str, Any]:
    """Converts the file `path` (found at `location`, by default `path`)
    into out_dir/output; its manifest line, with "skipped" true when the
    previous line still holds. `taken`: another input has written this
    output already."""
    start = time.perf_counter()
    line: Dict[str, Any] = {"path": path, "size": None, "sha256": None,
                            "verdict": "unreadable", "warning": None, "outputs": [],
                            "seconds": 0.0, "error": None, "options": options}
    try:
        with open(location or path, "rb") as f:
            data = f.read()
    except OSError as e:
        line["error"] = f"cannot read: {e.strerror or e}"
        line["seconds"] = round(time.perf_counter() - start, 6)
        return line
    line["size"] = len(data)
    line["sha256"] = hashlib.sha256(data).hexdigest()
    # A file whose output another input owns keeps its line of refusal.
    if (not taken or not (previous or {}).get("outputs")) and \
            _unchanged(previous, line["sha256"], options, out_dir):
        assert previous is not None
        return {**previous, "skipped": True}
    try:
        pic = lotuspic.read(data, force=options["force"], encoding=options["encoding"])
    except lotuspic.Error as e:
        info = e.info or {}
        line["verdict"] = info.get("verdict", "unreadable")
        line["error"] = e.message
    else:
        line["verdict"] = pic.info["verdict"]
        line["warning"] = pic.warning
        if taken or output is None:
            line["error"] = f"another input already writes {output}"
        else:
            try:
                _write_whole(os.path.join(out_dir, output), _document(pic, options))
                line["outputs"] = [output]
            except lotuspic.Error as e:
                line["error"] = e.message
            except OSError as e:
                line["error"] = f"cannot write {output}: {e.strerror or e}"
            except MemoryError:
                line["error"] = "not enough memory to convert it"
    line["seconds"] = round(time.perf_counter() - start, 6)
    return line


_Item = Tuple[str, str, Optional[str], Optional[Dict[str, Any]]]


def _convert_group(items: List[_Item], out_dir: str,
                  options: Dict[str, Any]) -> List[Dict[str, Any]]:
    """One task: several files in turn, each (path, location, output,
    previous line). Files that would write one output are in one task; the
    first that converts (or is kept) owns it."""
    lines = []
    owner: Dict[str, bool] = {}
    for path, location, output, previous in items:
        taken = output is not None and owner.get(output, False)
        line = convert_file(path, output, out_dir, options, previous, taken, location)
        if output is not None and line["outputs"]:
            owner[output] = True
        lines.append(line)
    return lines


# --- The manifest ---------------------------------------------------------


def read_manifest(out_dir: str) -> Dict[str, Dict[str, Any]]:
    """The last line of each path in OUT/manifest.jsonl; a line cut short
    by a run that was stopped is passed over."""
    lines: Dict[str, Dict[str, Any]] = {}
    try:
        with open(os.path.join(out_dir, MANIFEST), encoding="utf-8") as f:
            for text in f:
                try:
                    line = json.loads(text)
                except ValueError:
                    continue
                if isinstance(line, dict) and isinstance(line.get("path"), str):
                    lines[line["path"]] = line
    except FileNotFoundError:
        pass
    return lines


def _same_but_time(a: Dict[str, Any], b: Dict[str, Any]) -> bool:
    return {k: v for k, v in a.items() if k != "seconds"} == \
        {k: v for k, v in b.items() if k not in ("seconds", "skipped")}


def _line_text(line: Dict[str, Any]) -> str:
    line = {k: v for k, v in line.items() if k != "skipped"}
    return json.dumps(line, ensure_ascii=True, separators=(",", ":")) + "\n"


def _remove_leftovers(out_dir: str) -> None:
    """The temporary files of outputs whose writer died."""
    for folder, _, files in os.walk(out_dir):
        for name in files:
            if name.startswith(_TEMP_PREFIX) and name.endswith(".tmp"):
                try:
                    os.unlink(os.path.join(folder, name))
                except OSError:
                    pass


# --- The run ---------------------------------------------------------------


def _client_for(scheduler: Any) -> Tuple[Any, List[Any]]:
    """A distributed.Client for `scheduler`, and what to close after."""
    from distributed import Client, LocalCluster

    if isinstance(scheduler, Client):
        return scheduler, []
    text = str(scheduler or "local")
    # "local" or "local:N"; "localhost:8786" is a scheduler's address.
    if text == "local" or text.startswith("local:"):
        count = text[len("local:"):] if ":" in text else str(os.cpu_count() or 1)
        if not count.isdigit() or int(count) < 1:
            raise ValueError(f"local:N needs a whole number N of 1 or more, not '{text}'")
        n = int(count)
        # The dashboard where bokeh, which draws it, is installed.
        dashboard = "127.0.0.1:0" if importlib.util.find_spec("bokeh") else None
        cluster = LocalCluster(n_workers=n, threads_per_worker=1, processes=True,
                               host="127.0.0.1", dashboard_address=dashboard)
        client = Client(cluster)
        return client, [client, cluster]
    try:
        client = Client(text)
    except OSError as e:  # no scheduler there, or it did not answer in time
        raise ValueError(f"cannot reach the scheduler {text}: {e}") from None
    return client, [client]


def _batches(items: List[List[_Item]],
             sizes: List[int], per_task: int, task_bytes: int) -> Iterator[list]:
    """The groups of files in tasks of at most `per_task` files and about
    `task_bytes` bytes; a large file is a task of its own."""
    batch: list = []
    count = size = 0
    for group, group_size in zip(items, sizes):
        if batch and (count + len(group) > per_task or size + group_size > task_bytes):
            yield batch
            batch, count, size = [], 0, 0
        batch.extend(group)
        count += len(group)
        size += group_size
    if batch:
        yield batch


class _Progress:
    """A line on the standard error when it is a terminal."""

    def __init__(self, total: int, stream: Any) -> None:
        self.total, self.stream = total, stream
        self.shown = stream is not None and stream.isatty()
        self.last = 0.0

    def update(self, s: Summary, force: bool = False) -> None:
        if not self.shown:
            return
        now = time.monotonic()
        if force or now - self.last >= 0.1:
            self.last = now
            done = s.converted + s.skipped + s.failed + s.lost
            self.stream.write(f"\rlotuspic.batch: {done}/{self.total} files, "
                              f"{s.failed} failed, {s.skipped} unchanged")
            self.stream.flush()

    def end(self, s: Summary) -> None:
        if self.shown:
            self.update(s, force=True)
            self.stream.write("\n")
            self.stream.flush()


def convert(sources: Iterable[str], out_dir: str, *, format: str = "svg",
            scheduler: Any = None, force: bool = False, encoding: Optional[str] = None,
            width: Optional[int] = None, dpi: Optional[float] = None,
            files_per_task: Optional[int] = None, task_bytes: int = 4 << 20,
            progress: Any = sys.stderr) -> Summary:
    """Converts the PIC files of `sources` (files, and folders walked
    recursively; or one path) into `out_dir` as `format` (svg, png, pdf or data) on the
    Dask cluster of `scheduler`: an address ("tcp://host:8786"), "local" or
    "local:N" (a cluster of N processes on this machine, by default one per
    core) or a distributed.Client. Writes OUT/manifest.jsonl; returns a
    Summary. `files_per_task` and `task_bytes` size the tasks (small files
    go many to a task)."""
    from distributed import as_completed

    if format not in FORMATS:
        raise ValueError(f"format must be one of {', '.join(FORMATS)}")
    if format != "png" and (width is not None or dpi is not None):
        raise ValueError("width and dpi size a PNG: give them with format='png'")
    # As Picture.png checks them: refused here, not by every task.
    lotuspic._check_png_size(width, dpi)
    started = time.perf_counter()
    if isinstance(sources, (str, bytes, os.PathLike)):
        sources = [sources]  # one folder or file, not its name's letters
    sources = [os.fspath(s) for s in sources]
    out_dir = os.fspath(out_dir)
    os.makedirs(out_dir, exist_ok=True)
    options = {"format": format, "force": force, "encoding": encoding,
               "width": width, "dpi": dpi}
    jobs = _plan(sources, format)
    previous = read_manifest(out_dir)
    manifest_path = os.path.join(out_dir, MANIFEST)

    # The files in groups that share an output, in the plan's order.
    groups: Dict[str, List[_Item]] = {}
    order: List[Any] = []
    done: Dict[str, Dict[str, Any]] = {}
    for j in jobs:
        if j.error is not None:
            done[j.path] = {"path": j.path, "size": None, "sha256": None,
                            "verdict": "unreadable", "warning": None, "outputs": [],
                            "seconds": 0.0, "error": j.error, "options": options}
            continue
        key = j.output if j.output is not None else f"\0{j.path}"
        if key not in groups:
            groups[key] = []
            order.append(key)
        # The workers may start in another folder.
        groups[key].append((j.path, os.path.abspath(j.path), j.output, previous.get(j.path)))
    items = [groups[k] for k in order]
    sizes = []
    for group in items:
        total = 0
        for _, path, _, _ in group:
            try:
                total += os.stat(path).st_size
            except OSError:
                pass
        sizes.append(total)

    summary = Summary(manifest=manifest_path)
    summary.failed = len(done)
    show = _Progress(len(jobs), progress)
    client, closing = _client_for(scheduler)
    try:
        if show.shown and getattr(client, "dashboard_link", None):
            progress.write(f"lotuspic.batch: Dask dashboard at {client.dashboard_link}\n")
        workers = max(1, len(client.scheduler_info().get("workers", {})))
        per_task = files_per_task or max(1, min(64, len(jobs) // (workers * 8) or 1))
        batches = list(_batches(items, sizes, per_task, task_bytes))
        # One call for all the tasks: Dask looks at its caller's code once a
        # call, which for one call a task would cost more than the tasks.
        run = f"{os.getpid()}-{time.time_ns()}"
        futures = client.map(_convert_group, batches, [os.path.abspath(out_dir)] * len(batches),
                             [options] * len(batches), pure=False,
                             key=[f"lotuspic-convert-{i}-{run}" for i in range(len(batches))])
        by_future = dict(zip((f.key for f in futures), batches))
        with open(manifest_path, "a", encoding="utf-8") as manifest:
            for future in as_completed(futures):
                try:
                    lines = future.result()
                except Exception:  # the task died with its worker for good
                    batch = by_future[future.key]
                    summary.lost += len(batch)
                    summary.lost_paths.extend(item[0] for item in batch)
                    show.update(summary)
                    continue
                for line in lines:
                    kept = line.pop("skipped", False)
                    # The same answer again (a file that still cannot be
                    # read) keeps its line, so that the manifest stays.
                    before = previous.get(line["path"])
                    if not kept and before is not None and _same_but_time(line, before):
                        line, kept = before, True
                    if not kept:
                        manifest.write(_line_text(line))
                    if line["error"] is not None:
                        summary.failed += 1
                    elif kept:
                        summary.skipped += 1
                    else:
                        summary.converted += 1
                    done[line["path"]] = line
                manifest.flush()
                show.update(summary)
                future.release()
    finally:
        for c in closing:
            c.close()
    show.end(summary)

    # The manifest compacted: a line for every file, in the plan's order,
    # then the lines of files that this run was not given.
    _remove_leftovers(out_dir)
    ordered = [done[j.path] for j in jobs if j.path in done]
    seen = {line["path"] for line in ordered}
    ordered += [line for path, line in previous.items() if path not in seen]
    # The lost files' earlier lines stay, so the next run knows them.
    fd, temp = tempfile.mkstemp(prefix=_TEMP_PREFIX + MANIFEST + ".", suffix=".tmp",
                                dir=out_dir)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.writelines(_line_text(line) for line in ordered)
    mask = os.umask(0)
    os.umask(mask)
    os.chmod(temp, 0o666 & ~mask)
    os.replace(temp, manifest_path)
    summary.seconds = time.perf_counter() - started
    return summary


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command line; the exit status is 0 when every file converted
    (warnings allowed), 1 when a file failed, 2 when a task was lost (run
    again), 3 when OUT or its manifest could not be written, 4 for bad
    usage."""
    parser = argparse.ArgumentParser(
        prog="python3 -m lotuspic.batch",
        description="Converts collections of Lotus PIC charts on a Dask cluster, "
                    "with a resumable manifest (OUT/manifest.jsonl).")
    parser.add_argument("--scheduler", default="local", metavar="ADDRESS|local[:N]",
                        help="the Dask scheduler's address, or local:N for a cluster "
                             "of N processes here (default: local, one a core)")
    parser.add_argument("--out-dir", required=True, metavar="OUT")
    parser.add_argument("--format", choices=FORMATS, default="svg")
    parser.add_argument("--width", type=int, help="PNG width in pixels")
    parser.add_argument("--dpi", type=float, help="PNG resolution (default 96)")
    parser.add_argument("--force", action="store_true",
                        help="read files whose header is not a PIC header")
    parser.add_argument("--encoding", help="the character set of the texts "
                        "(default ISO-8859-1; CP437 or CP850 for charts from DOS)")
    parser.add_argument("--files-per-task", type=int, metavar="N",
                        help="small files go N to a task (default: from the "
                             "number of files and workers)")
    parser.add_argument("sources", nargs="+", metavar="SOURCE")
    try:
        args = parser.parse_args(argv)
    except SystemExit as e:
        return 0 if e.code == 0 else 4
    try:
        s = convert(args.sources, args.out_dir, format=args.format, scheduler=args.scheduler,
                    force=args.force, encoding=args.encoding, width=args.width,
                    dpi=args.dpi, files_per_task=args.files_per_task)
    except ValueError as e:
        print(f"lotuspic.batch: {e}", file=sys.stderr)
        return 4
    except OSError as e:  # OUT or its manifest cannot be made or written
        where = f"{e.filename}: " if e.filename else ""
        print(f"lotuspic.batch: {where}{e.strerror or e}", file=sys.stderr)
        return 3
    print(f"converted {s.converted}, unchanged {s.skipped}, failed {s.failed}, "
          f"lost {s.lost} in {s.seconds:.1f} s; manifest {s.manifest}")
    if s.lost:
        print(f"lotuspic.batch: {s.lost} files were lost with their workers; "
              "run again to convert them", file=sys.stderr)
        return 2
    return 1 if s.failed else 0


if __name__ == "__main__":
    sys.exit(main())
