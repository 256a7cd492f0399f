#!/usr/bin/env python3
"""docs/pictool.md's table of options against the program: every option
that a help shows (of the program, of each command, of each other name) is
in the table with the same argument, and the table has no other.

    docs_options_test.py PICTOOL PICTOOL_MD
"""
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the sources
import pictool_help  # noqa: E402

pictool, doc = sys.argv[1:3]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)


# The rows of the table headed "| Option | Meaning |": their first cells,
# "`-j N`, `--jobs N`".
table, rows = False, []
for line in open(doc, encoding="utf-8"):
    if re.match(r"^\| *Option *\| *Meaning *\|", line):
        table = True
    elif table and line.startswith("|"):
        rows.append(re.split(r"(?<!\\)\|", line)[1])
    elif table:
        break
documented = {}
for cell in rows:
    for item in re.findall(r"`([^`]+)`", cell):
        name, _, argument = item.replace("\\|", "|").partition(" ")
        if name.startswith("-") and name != "---":
            documented[name] = argument or None
if not documented:
    fail("no table of options in " + doc)

options = pictool_help.options(pictool_help.helps(pictool))
pictool_help.compare_options(options, documented, "the table", fail)

if failures:
    print("%d failures" % len(failures), file=sys.stderr)
    sys.exit(1)
print("docs' options: all checks passed (%d options)" % len(options))
