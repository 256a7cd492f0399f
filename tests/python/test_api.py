"""lotuspic against pictool: the same documents to the byte, the same facts,
texts and warnings, pictool's words in the errors, and threads that really
run at once."""

import datetime
import json
import os
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

import lotuspic
from conftest import SAMPLES, pictool, real_charts

ENDS_EARLY = ["cut.pic", "header-only.pic", "unknown.pic"]
# A PDF's creation date, and SOURCE_DATE_EPOCH for it.
DATED = ("2020-01-02T03:04:05Z", 1577934245)


@pytest.fixture(scope="session")
def charts(damaged):
    """Every file that converts: samples, files that end early, real charts."""
    return SAMPLES + [damaged / n for n in ENDS_EARLY] + real_charts()


@pytest.fixture(scope="session")
def converted(charts, tmp_path_factory):
    """pictool's documents of every chart, one batch for each kind."""
    out = tmp_path_factory.mktemp("pictool")
    kinds = {"svg": [], "png": [], "pdf": [], "png-w300": ["--width", "300"],
             "png-dpi150": ["--dpi", "150"], "pdf-dated": []}
    for kind, extra in kinds.items():
        env = {"SOURCE_DATE_EPOCH": str(DATED[1])} if kind == "pdf-dated" else None
        fmt = kind.split("-")[0]
        # One batch a folder, each into a folder of its name.
        by_folder = {}
        for chart in charts:
            by_folder.setdefault(chart.parent, []).append(chart)
        for folder, files in by_folder.items():
            pictool("convert", "--out-dir", out / kind / folder.name, "--format", fmt, *extra,
                    *files, check=False, env=env)
    return out


def test_documents_are_pictools(charts, converted):
    for chart in charts:
        pic = lotuspic.read(chart)
        # Read once, drawn in every form, and again: a Picture never changes.
        made = {"svg": pic.svg().encode(), "png": pic.png(), "pdf": pic.pdf(),
                "png-w300": pic.png(width=300), "png-dpi150": pic.png(dpi=150.0),
                "pdf-dated": pic.pdf(created=DATED[0])}
        for kind, data in made.items():
            fmt = kind.split("-")[0]
            want = (converted / kind / chart.parent.name / f"{chart.stem}.{fmt}").read_bytes()
            assert data == want, f"{chart.name}: {kind} differs from pictool's"
        assert lotuspic.read(chart.read_bytes()).svg().encode() == made["svg"]


def test_facts_texts_and_warnings_are_pictools(charts):
    for chart in charts:
        pic = lotuspic.read(chart)
        info = json.loads(pictool("info", "--json", chart, check=False).stdout)
        mine = pic.info
        assert mine.pop("filter")["path"].endswith("librorar_udi.so.1.0.0")
        info.pop("filter")
        assert mine == info, chart.name
        for encoding in ("CP437", None):
            args = ["--encoding", encoding] if encoding else []
            text = pictool("text", *args, chart)
            lines = text.stdout.decode().splitlines()
            assert lotuspic.read(chart, encoding=encoding).texts == lines, chart.name
        data = pictool("data", chart, check=False)
        if data.returncode == 0:
            assert pic.data == json.loads(data.stdout), chart.name
        else:
            assert pic.data is None
            assert f": {pic.data_error()}\n" in data.stderr.decode(), chart.name
        # pictool text warns as convert does.
        warned = text.stderr.decode()
        if pic.complete:
            assert pic.warning is None and warned == "" and info["verdict"] == "complete"
        else:
            assert f"warning: {pic.warning}\n" in warned, chart.name
            assert info["verdict"] == "incomplete"


def test_refusals_carry_pictools_words(damaged, tmp_path):
    cases = [  # source, exception, message
        (damaged / "notes.pic", lotuspic.NotPicError, "not a Lotus PIC file"),
        (damaged / "stub.pic", lotuspic.NotPicError, "not a Lotus PIC file"),
        (tmp_path / "gone.pic", lotuspic.ReadError, "cannot read: No such file or directory"),
        (tmp_path, lotuspic.ReadError, None),  # a folder
    ]
    for source, error, message in cases:
        with pytest.raises(error) as caught:
            lotuspic.read(source)
        e = caught.value
        assert isinstance(e, lotuspic.Error) and e.path == str(source)
        said = json.loads(pictool("info", "--json", source, check=False).stdout)
        assert e.message == said["error"] and e.info["verdict"] == said["verdict"]
        if message:
            assert e.message == message
        assert str(e) == f"{source}: {e.message}"
    # Bytes: no path, the info's path member null.
    with pytest.raises(lotuspic.NotPicError) as caught:
        lotuspic.read(b"GIF89a" + bytes(40))
    assert caught.value.path is None and caught.value.info["path"] is None
    assert caught.value.info["size"] == 46
    # Forced, a file of no PIC header is read as far as it goes, and is not
    # a complete PIC picture whatever it drew.
    forced = lotuspic.read(damaged / "notes.pic", force=True)
    assert not forced.complete and forced.info["signature"] is False
    assert forced.info["verdict"] == "not-pic"


def test_wrong_arguments():
    bar = SAMPLES[0]
    for call, error in [
        (lambda: lotuspic.read(bar, encoding="NO-SUCH-SET"), ValueError),
        (lambda: lotuspic.read(42), TypeError),
        (lambda: lotuspic.read(bar, force="yes"), TypeError),
        (lambda: lotuspic.read(bar).png(width=0), ValueError),
        (lambda: lotuspic.read(bar).png(width=100, dpi=100), ValueError),
        (lambda: lotuspic.read(bar).png(dpi=0.5), ValueError),
        (lambda: lotuspic.read(bar).pdf(created="yesterday"), ValueError),
        (lambda: lotuspic.read(bar).pdf(created=datetime.datetime(2020, 1, 2)), ValueError),
        # A NUL byte would end the name early: open() refuses it, not
        # reading the file named by the part before it.
        (lambda: lotuspic.read(str(bar) + "\0.txt"), ValueError),
        (lambda: lotuspic.read(bar, encoding="CP437\0x"), ValueError),
    ]:
        with pytest.raises(error):
            call()


def test_a_file_named_dash_is_a_file(tmp_path, monkeypatch):
    (tmp_path / "-").write_bytes(SAMPLES[0].read_bytes())
    monkeypatch.chdir(tmp_path)
    assert lotuspic.read("-").complete


def _convert_all(files):
    return [lotuspic.read(f).png(dpi=192) for f in files]


def test_threads_run_at_once_and_agree(charts):
    """Four threads, each with the work of one, take well under four times
    as long: the GIL is let go while reading and drawing."""
    files = (charts * 4)[:40]
    one = _convert_all(files)  # warm, and the answer
    best_one = best_four = float("inf")
    for _ in range(3):
        t = time.perf_counter()
        _convert_all(files)
        best_one = min(best_one, time.perf_counter() - t)
        with ThreadPoolExecutor(4) as pool:
            t = time.perf_counter()
            results = list(pool.map(_convert_all, [files] * 4))
            best_four = min(best_four, time.perf_counter() - t)
        assert all(r == one for r in results)
    cores = len(os.sched_getaffinity(0))
    # With 2 cores the best is twice one; with 4 or more, once.
    bound = 4 * best_one * (0.75 if cores >= 4 else 0.8)
    assert best_four < bound, f"4 threads {best_four:.3f} s, one {best_one:.3f} s"


def test_one_picture_drawn_from_many_threads():
    pic = lotuspic.read(SAMPLES[0])
    want = pic.png(width=640)
    barrier = threading.Barrier(8)

    def draw(_):
        barrier.wait()
        return pic.png(width=640)

    with ThreadPoolExecutor(8) as pool:
        assert all(png == want for png in pool.map(draw, range(8)))


def test_reprs_and_help():
    pic = lotuspic.read(SAMPLES[0])
    assert pic._repr_svg_() == pic.svg()
    assert pic._repr_png_() == pic.png()
    assert "complete" in repr(pic)
    doc = lotuspic.__doc__
    for word in ("read(", "svg()", "png(", "pdf()", "NotPicError", "ReadError", "GIL",
                 "lotuspic.batch"):
        assert word in doc
    for name in lotuspic.__all__:
        item = getattr(lotuspic, name)
        assert isinstance(item, str) or item.__doc__, name


def test_dataframe_is_pictools_csv():
    pandas = pytest.importorskip("pandas")
    # The real charts' categories are labels such as "2.000" and "1996",
    # which stay as written, and rows without one.
    for chart in SAMPLES + real_charts():
        pic = lotuspic.read(chart)
        if pic.data is None:
            with pytest.raises(lotuspic.Error):
                pic.dataframe()
            continue
        frame = pic.dataframe()
        csv = pictool("data", "--format", "csv", chart).stdout.decode()
        rows = csv.splitlines()[1:]
        assert len(frame) == len(rows), chart
        if pic.data["kind"] == "xy":
            continue
        labels = [None if pandas.isna(v) else v for v in frame.index]
        assert labels == pic.data["categories"], chart
        for column, series in zip(frame.columns, pic.data["series"]):
            got = [None if pandas.isna(v) else v for v in frame[column]]
            assert got == series["values"], (chart, column)
