#!/usr/bin/env python3
"""pictool info prints the facts of info --json as text: for files of every
verdict, each member of the JSON object that is known is a line of the
text, and one that is null has no line. A member without a line here fails
the test, so a fact added to the JSON must be added to the text too.

    info_text_test.py PICTOOL SAMPLES_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

pictool, samples = sys.argv[1:3]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)


ENDINGS = {"end-opcode": "end-of-data opcode", "unknown-opcode": "unknown opcode",
           "end-of-file": "cut off by the end of the file", "never-started": "never started"}
# Each member (a.b for b in a): the label of its line, and what that line
# says of the value.
LINES = {
    "path": ("file", str),
    "verdict": ("verdict", str),
    "size": ("size", "{} bytes".format),
    "sha256": ("sha256", str),
    "signature": ("signature", lambda v: "yes" if v else "no"),
    "format": ("format", "{} (PRONOM".format),
    "pronom": ("format", "(PRONOM {}".format),
    "counts.lines": ("lines", str),
    "counts.polygons": ("polygons", str),
    "counts.texts": ("texts", str),
    "counts.colourChanges": ("colour changes", str),
    "bounds.left": ("bounds", "left {},".format),
    "bounds.bottom": ("bounds", "bottom {},".format),
    "bounds.right": ("bounds", "right {},".format),
    "bounds.top": ("bounds", "top {}".format),
    "ending.kind": ("ended", ENDINGS.get),
    "ending.offset": ("ended", "at offset {}".format),
    "ending.opcode": ("ended", "opcode 0x{:02X} at".format),
    "error": ("error", str),
    "pictool.version": ("pictool version", str),
    "filter.path": ("filter", str),
    "filter.version": ("filter version", str),
    "filter.reportedBuild": ("filter build date and time, as the filter reports them", str),
}


def leaves(obj, prefix=""):
    for key, value in obj.items():
        if isinstance(value, dict):
            yield from leaves(value, prefix + key + ".")
        else:
            yield prefix + key, value


def check(path, obj, block):
    said = dict(line.split(": ", 1) for line in block.splitlines())
    known = {LINES[k][0] for k, v in leaves(obj) if v is not None and k in LINES}
    for key, value in leaves(obj):
        members = [k for k in LINES if k == key or k.startswith(key + ".")]
        if not members and key != "schema":
            fail("%s: the member %s has no line in the text" % (path, key))
        for label, shown in (LINES[k] for k in members):
            if value is None and label in said and label not in known:
                fail("%s: %s is null, but the text says '%s: %s'" % (path, key, label, said[label]))
            elif value is not None and shown(value) not in said.get(label, ""):
                fail("%s: %s is %r, but the text says '%s: %s'"
                     % (path, key, value, label, said.get(label, "(nothing)")))


with tempfile.TemporaryDirectory() as t:
    header = open(os.path.join(samples, "bar.pic"), "rb").read()[:17]
    files = {"bar.pic": open(os.path.join(samples, "bar.pic"), "rb").read()}
    files["cut.pic"] = files["bar.pic"][:200]
    files["stops.pic"] = header + bytes([0xA2, 0, 10, 0, 10, 0])
    files["header.pic"] = header
    files["notpic.pic"] = b"hello, not a chart\n"
    for name, data in files.items():
        with open(os.path.join(t, name), "wb") as f:
            f.write(data)
    paths = [os.path.join(t, n) for n in files] + [os.path.join(t, "missing.pic")]
    as_json = subprocess.run([pictool, "info", "--json"] + paths, capture_output=True, text=True)
    as_text = subprocess.run([pictool, "info"] + paths, capture_output=True, text=True)
    if as_json.returncode != as_text.returncode or as_json.stderr != as_text.stderr:
        fail("info and info --json differ in status (%d, %d) or messages"
             % (as_text.returncode, as_json.returncode))
    objects = [json.loads(line) for line in as_json.stdout.splitlines()]
    blocks = as_text.stdout.rstrip("\n").split("\n\n")
    if len(objects) != len(paths) or len(blocks) != len(paths):
        fail("%d files gave %d JSON objects and %d blocks of text"
             % (len(paths), len(objects), len(blocks)))
    for path, obj, block in zip(paths, objects, blocks):
        check(os.path.basename(path), obj, block)

if failures:
    print("%d failures" % len(failures), file=sys.stderr)
    sys.exit(1)
print("info as text: all checks passed")
