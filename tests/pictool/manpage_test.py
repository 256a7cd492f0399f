#!/usr/bin/env python3
"""The man page against the program: mandoc -T lint finds nothing, and the
names, commands, options and exit statuses that the page lists are exactly
those that the help of the program, of each command and of each other name
shows.

    manpage_test.py PICTOOL MANPAGE
"""
import os
import re
import shutil
import subprocess
import sys

pictool, manpage = sys.argv[1:3]
if shutil.which("mandoc") is None:
    print("SKIP: no mandoc")
    sys.exit(77)
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)


lint = subprocess.run(["mandoc", "-T", "lint", manpage], capture_output=True, text=True)
# mandoc also notes the state of the machine's own manual database.
said = [l for l in (lint.stdout + lint.stderr).splitlines() if "mandoc.db" not in l]
if lint.returncode != 0 or said:
    fail("mandoc -T lint: " + "; ".join(said))

source = open(manpage, encoding="utf-8").read()


def section(name):
    m = re.search(r"^\.Sh " + name + r"\n(.*?)(?=^\.Sh |\Z)", source, re.M | re.S)
    return m.group(1) if m else ""


# The names: the program and every other name it is installed under in the
# build tree (links to it).
bin_dir = os.path.dirname(pictool)
names = {"pictool"} | {
    f for f in os.listdir(bin_dir)
    if os.path.islink(os.path.join(bin_dir, f))
    and os.readlink(os.path.join(bin_dir, f)) == "pictool"
}
page_names = set(re.findall(r"^\.Nm (\S+)", section("NAME"), re.M))
if names != page_names:
    fail("names: the program has %s, the page %s" % (sorted(names), sorted(page_names)))


def run_help(*argv):
    r = subprocess.run(list(argv) + ["--help"], capture_output=True, text=True)
    if r.returncode != 0:
        fail("%s --help exited %d" % (" ".join(argv), r.returncode))
    return r.stdout


top = run_help(pictool)
commands = set(re.findall(r"^(?:Usage:| ) +pictool (\w+)", top, re.M)) - {"COMMAND"}
page_commands = set(re.findall(r"^\.It Cm (\S+)", section("COMMANDS"), re.M))
if commands != page_commands:
    fail("commands: the help has %s, the page %s" % (sorted(commands), sorted(page_commands)))

helps = [top] + [run_help(pictool, c) for c in sorted(commands)]
helps += [run_help(os.path.join(bin_dir, n)) for n in sorted(names - {"pictool"})]

options, statuses = set(), set()
for h in helps:
    for line in h.splitlines():
        m = re.match(r"^  (-[-\w]+)(?:, (-[-\w]+))?", line)
        if m:
            options.update(o for o in m.groups() if o)
    tail = h.split("Exit status:", 1)[1] if "Exit status:" in h else ""
    tail = tail.split("Also installed", 1)[0]
    statuses.update(re.findall(r"(?:^|[:,;] |\n)(\d+(?: \+ N)?) ", " " + tail))
page_options = set()
for line in section("OPTIONS").splitlines():
    if line.startswith(".It "):
        page_options.update("-" + o for o in re.findall(r"\bFl (\S+)", line))
for o in sorted(options - page_options):
    fail("option %s is in the help but not in the page" % o)
for o in sorted(page_options - options):
    fail("option %s is in the page but in no help" % o)
page_statuses = set(re.findall(r"^\.It (\d+(?: \+ N)?)$", section("EXIT STATUS"), re.M))
if statuses != page_statuses:
    fail("exit statuses: the help has %s, the page %s" % (sorted(statuses), sorted(page_statuses)))
if not options or not statuses or not commands:
    fail("nothing read from the help")

if failures:
    print("%d failures" % len(failures), file=sys.stderr)
    sys.exit(1)
print("man page: all checks passed (%d names, %d commands, %d options, %d statuses)"
      % (len(names), len(commands), len(options), len(statuses)))
