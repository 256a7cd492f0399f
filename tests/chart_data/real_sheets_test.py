#!/usr/bin/env python3
"""The series that `pictool data` reads from the real charts of the 1980s
against the worksheets that made them, read with gnumeric's ssconvert: each
value within the chart's resolution of its cell (worksheets/README.md of
the charts' folder names the cells); and where a sheet keeps no values but
its macros type the graph's settings, the titles and legend names. Skips (77) when the folder, its sheets
or ssconvert are absent.

Usage: real_sheets_test.py PICTOOL REAL_CHARTS_DIR
"""
import csv
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

PICTOOL, REAL = sys.argv[1], sys.argv[2]
SHEETS = os.path.join(REAL, "worksheets")
failures = []


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


if not os.path.isdir(SHEETS):
    skip("no real charts with their worksheets at " + SHEETS)
if shutil.which("ssconvert") is None:
    skip("no ssconvert (Debian package gnumeric)")

WORK = tempfile.mkdtemp(prefix="chart-sheets-")
# gnumeric keeps its settings in the home folder: one of its own.
ENV = dict(os.environ, HOME=WORK, XDG_CONFIG_HOME=WORK, XDG_CACHE_HOME=WORK,
           XDG_DATA_HOME=WORK)


def sheet(name):
    """The cells of a worksheet as rows of texts, through ssconvert."""
    out = os.path.join(WORK, name + ".csv")
    if not os.path.exists(out):
        subprocess.run(["ssconvert", os.path.join(SHEETS, name), out],
                       env=ENV, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
    with open(out, encoding="utf-8", errors="replace", newline="") as f:
        return list(csv.reader(f))


def cells(rows, span):
    """The cells of SPAN ("AP4..AS4") in row order."""
    def at(ref):
        m = re.fullmatch(r"([A-Z]+)(\d+)", ref)
        col = 0
        for ch in m.group(1):
            col = col * 26 + ord(ch) - 64
        return int(m.group(2)) - 1, col - 1
    (r0, c0), (r1, c1) = (at(x) for x in span.split(".."))
    return [rows[r][c] if r < len(rows) and c < len(rows[r]) else ""
            for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)]


def numbers(rows, span):
    return [float(v) for v in cells(rows, span)]


def chart(name):
    out = subprocess.run([PICTOOL, "data", os.path.join(REAL, name)],
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        failures.append("%s: pictool data exited %d: %s" %
                        (name, out.returncode, out.stderr.strip()))
        return None
    return json.loads(out.stdout)


def near(name, what, got, want, resolution):
    """Each recovered value within the resolution of the sheet's."""
    if len(got) != len(want):
        failures.append("%s: %s has %d values, the sheet %d" %
                        (name, what, len(got), len(want)))
        return
    for i, (g, w) in enumerate(zip(got, want)):
        if g is None or abs(g - w) > resolution + 1e-9:
            failures.append("%s: %s value %d is %s, the sheet's %s "
                            "(resolution %g)" % (name, what, i + 1, g, w,
                                                resolution))


def series(c, name):
    for s in c["series"]:
        if s["name"] == name:
            return s["values"]
    failures.append("no series named %r among %r" %
                    (name, [s["name"] for s in c["series"]]))
    return []


def payroll():
    name, rows = "DISK0571_PAYROLL.PIC", sheet("DISK0571_PAYROLL.WKS")
    c = chart(name)
    if not c:
        return
    if c["categories"] != cells(rows, "H45..K45"):
        failures.append("%s: categories %r" % (name, c["categories"]))
    r = c["resolution"]["y"]
    near(name, "REGULAR TIME", series(c, "REGULAR TIME"),
         numbers(rows, "AP4..AS4"), r)
    near(name, "OVERTIME", series(c, "OVERTIME"), numbers(rows, "AT4..AW4"), r)


def demi():
    """17 records charted by descending age: each matches a category of
    its own, in that order, with its age where the category is labelled."""
    name, rows = "DISK0588_DEMI.PIC", sheet("DISK0588_RESEARCH.WRK")
    c = chart(name)
    if not c:
        return
    r = c["resolution"]["y"]
    records = list(zip(numbers(rows, "O47..O63"), numbers(rows, "Q47..Q63"),
                       numbers(rows, "R47..R63"), numbers(rows, "S47..S63")))
    drawn = list(zip(*(series(c, n) for n in ("Diet", "Meds", "Diet & Meds"))))
    taken = set()
    for age, *values in sorted(records, key=lambda rec: -rec[0]):
        match = [k for k in range(len(drawn)) if k not in taken and all(
            abs(g - w) <= r + 1e-9 for g, w in zip(drawn[k], values))
            and (c["categories"][k] is None or
                 float(c["categories"][k]) == age)]
        if not match:
            failures.append("%s: no category draws the record %s" %
                            (name, [age] + values))
            continue
        taken.add(match[0])
    ages = [float(a) for a in c["categories"] if a is not None]
    if ages != sorted(ages, reverse=True):
        failures.append("%s: ages not descending: %r" % (name, ages))


def returns():
    name, rows = "DISK1875_RFP_RETN.PIC", sheet("DISK1875_RFP_PROJ.WK1")
    c = chart(name)
    if not c:
        return
    if [float(x) for x in c["categories"]] != numbers(rows, "AE42..AI42"):
        failures.append("%s: categories %r" % (name, c["categories"]))
    r = c["resolution"]["y"]
    near(name, "A", c["series"][0]["values"], numbers(rows, "AE43..AI43"), r)
    near(name, "C", c["series"][1]["values"], numbers(rows, "AE44..AI44"), r)


def assets():
    name, rows = "DISK1875_RFP_ASET.PIC", sheet("DISK1875_RFP_PROJ.WK1")
    c = chart(name)
    if not c:
        return
    years = numbers(rows, "E3..BA3")
    labels = [(k, x) for k, x in enumerate(c["categories"]) if x is not None]
    if len(c["categories"]) != len(years) or any(
            float(x) != years[k] for k, x in labels):
        failures.append("%s: categories %r" % (name, c["categories"]))
    m = c["y_multiplier"]
    if m != 1000:
        failures.append("%s: y_multiplier %r, not 1000" % (name, m))
    near(name, "A", [v * m for v in c["series"][0]["values"]],
         numbers(rows, "E11..BA11"), c["resolution"]["y"] * m)


def cosine(name):
    """The sheet stores no values: its macros fill X = 0, 0.07, ... and
    the function its menu names, COS(X)-X."""
    c = chart(name)
    if not c:
        return
    if "COS(X)-X" not in json.dumps(sheet("DISK1988_ATOOL.WK1")):
        failures.append("the ATOOL sheet no longer names COS(X)-X")
    for k, x in enumerate(c["categories"]):
        if x is not None and abs(float(x) - 0.07 * k) > 1e-9:
            failures.append("%s: category %d is %s" % (name, k + 1, x))
    near(name, "COS(X)-X", c["series"][0]["values"],
         [math.cos(0.07 * k) - 0.07 * k for k in range(200)],
         c["resolution"]["y"])


def settings(sheet_name, charts):
    """The graph settings that a sheet's macros type (/Graph Options Titles
    First, X, Y and Legend A, B): each chart's titles and series names."""
    text = json.dumps(sheet(sheet_name))
    typed = {}
    for m in re.finditer(r"[oO]tf([^~]*)~[tT][xX]([^~]*)~[tT][yY]([^~]*)"
                         r"(?:~LA([^~]*)~LB([^~]*))?", text):
        typed[m.group(1)] = m.groups()[1:]
    for name in charts:
        c = chart(name)
        if not c:
            continue
        title = c["title"][0] if c["title"] else None
        if title not in typed:
            failures.append("%s: the title %r is not among the sheet's %r" %
                            (name, title, sorted(typed)))
            continue
        x, y, a, b = typed[title]
        got = (c["x_title"][:1], c["y_title"][:1])
        if got != ([x], [y]):
            failures.append("%s: titles %r, the sheet's %r" % (name, got, (x, y)))
        if a is not None:
            names = [s["name"] for s in c["series"]]
            if names != [a, b]:
                failures.append("%s: series %r, the sheet's legend %r" %
                                (name, names, [a, b]))


payroll()
demi()
settings("DISK1988_CURFIT1A.WK1",
         ["DISK1988_EXPONENT.PIC", "DISK1988_LINEAR.PIC", "DISK1988_LOG1.PIC",
          "DISK1988_POLYNOM3.PIC"])
settings("DISK1988_ATOOL.WK1",
         ["DISK1988_DIFFBEFO.PIC", "DISK1988_INTBEF.PIC", "DISK1988_INTAFT.PIC"])
returns()
assets()
cosine("DISK1988_DIFFBEFO.PIC")
cosine("DISK1988_INTBEF.PIC")
shutil.rmtree(WORK, ignore_errors=True)
for f in failures:
    print("FAIL: " + f)
if failures:
    sys.exit(1)
print("the series of 6 real charts equal their worksheets within the "
      "resolution; the titles and legends of 7 equal the graph settings that "
      "their sheets' macros type")
