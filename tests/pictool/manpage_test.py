#!/usr/bin/env python3
"""The man page against the program: mandoc -T lint finds nothing; the
names, commands, options (with their arguments) and exit statuses that
the page lists are exactly those that the help of the program, of each
command and of each other name shows, which the program writes from its one
table of them; every usage line of the help has its form in the synopsis; and cmake --install puts it in man1 with every other name's page
pointing at it, all of them in the install manifest.

    manpage_test.py PICTOOL MANPAGE BUILD_DIR CMAKE
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the sources
import pictool_help  # noqa: E402

pictool, manpage, build, cmake = sys.argv[1:5]
mandoc = shutil.which("mandoc")
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)


if mandoc:
    lint = subprocess.run([mandoc, "-T", "lint", manpage], capture_output=True, text=True)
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
names = {"pictool"} | set(pictool_help.other_names(pictool))
page_names = set(re.findall(r"^\.Nm (\S+)", section("NAME"), re.M))
if names != page_names:
    fail("names: the program has %s, the page %s" % (sorted(names), sorted(page_names)))

try:
    helps = pictool_help.helps(pictool)
except RuntimeError as e:
    fail(str(e))
    helps = {"pictool": ""}
top = helps["pictool"]
commands = set(pictool_help.commands(top))
page_commands = set(re.findall(r"^\.It Cm (\S+)", section("COMMANDS"), re.M))
if commands != page_commands:
    fail("commands: the help has %s, the page %s" % (sorted(commands), sorted(page_commands)))

# The options and their arguments: "-j N" in the help, ".It Fl j Ar N , Fl
# -jobs Ar N" in the page.
options = pictool_help.options(helps)
page_options = {}
for line in section("OPTIONS").splitlines():
    if line.startswith(".It "):
        for part in line[4:].split(" , "):
            m = re.match(r"Fl (\S+)(?: Ar (.+))?$", part)
            if m:
                page_options["-" + m.group(1)] = m.group(2) and m.group(2).replace(" ", "")
pictool_help.compare_options(options, page_options, "the page", fail)

# Every usage line of every help has its form in the synopsis: the same name,
# command and options shown (the synopsis may show more).
synopsis = []
for entry in re.split(r"^(?=\.Nm )", section("SYNOPSIS"), flags=re.M):
    m = re.match(r"\.Nm (.+)", entry)
    if m:
        command = re.search(r"^\.Cm (\S+)", entry, re.M)
        shown = {"-" + f for f in re.findall(r"\bFl (\S+)", entry)}
        synopsis.append((set(m.group(1).replace("|", " ").split()),
                         command and command.group(1), shown))
for name, command, shown in pictool_help.usages(helps):
    if not any(name in n and command == c and shown <= s for n, c, s in synopsis):
        fail("the synopsis lacks '%s %s %s'" % (name, command or "", " ".join(sorted(shown))))

statuses = set()
for h in helps.values():
    tail = h.split("Exit status:", 1)[1] if "Exit status:" in h else ""
    tail = tail.split("Also installed", 1)[0]
    statuses.update(re.findall(r"(?:^|[:,;] |\n)(\d+(?: \+ N)?) ", " " + tail))
page_statuses = set(re.findall(r"^\.It (\d+(?: \+ N)?)$", section("EXIT STATUS"), re.M))
if statuses != page_statuses:
    fail("exit statuses: the help has %s, the page %s" % (sorted(statuses), sorted(page_statuses)))
if not options or not statuses or not commands:
    fail("nothing read from the help")


# Installed: man1/pictool.1 as it is in the sources, and for every other
# name a link to it or a .so page naming it, each listed in the manifest.
with tempfile.TemporaryDirectory() as prefix:
    r = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("cmake --install: " + r.stderr)
    manifest = set(open(os.path.join(build, "install_manifest.txt")).read().split("\n"))
    found = [d for d, _, files in os.walk(prefix) if d.endswith("/man1") and "pictool.1" in files]
    man1 = found[0] if found else os.path.join(prefix, "share", "man", "man1")
    page = os.path.join(man1, "pictool.1")
    if not os.path.isfile(page) or not filecmp.cmp(page, manpage, shallow=False):
        fail("man1/pictool.1 is not installed as it is in the sources")
    for n in sorted(names):
        path = os.path.join(man1, n + ".1")
        if path not in manifest:
            fail("man1/%s.1 is not in install_manifest.txt" % n)
        if n == "pictool":
            continue
        if os.path.islink(path):
            ok = os.readlink(path) == "pictool.1"
        else:
            ok = os.path.isfile(path) and open(path).read().strip() == ".so man1/pictool.1"
        if not ok:
            fail("man1/%s.1 does not point at pictool.1" % n)
        elif mandoc:
            shown = subprocess.run([mandoc, "-T", "ascii", path], capture_output=True, text=True)
            if "PICTOOL(1)" not in shown.stdout:
                fail("mandoc does not show man1/%s.1 as pictool(1)" % n)
        if not os.path.exists(os.path.join(prefix, "bin", n)):
            fail("bin/%s is not installed" % n)

if failures:
    print("%d failures" % len(failures), file=sys.stderr)
    sys.exit(1)
if not mandoc:
    print("SKIP: no mandoc for the lint (the other checks passed)")
    sys.exit(77)
print("man page: all checks passed (%d names, %d commands, %d options, %d statuses)"
      % (len(names), len(commands), len(options), len(statuses)))
