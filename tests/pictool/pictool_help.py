"""What pictool's help says, read by the checks of its documentation: the
help is written from the program's one table of commands and options.

    helps(pictool) -> {name: help text} for the program ("pictool"), each
    command ("pictool convert") and each other name in its folder
    ("pic2svg"); options(helps) -> {option: argument or None}, short and long
    names alike; usages(helps) -> [(name, command or None, frozenset of the
    options shown)]
"""
import os
import re
import subprocess

OPTION_LINE = re.compile(r"^  (?:(-\w), )?(--[\w-]*)(?: (\S+))?(?:  |$)")


def other_names(pictool):
    """The links to the program beside it: its other names."""
    folder = os.path.dirname(pictool)
    return sorted(f for f in os.listdir(folder)
                  if os.path.islink(os.path.join(folder, f))
                  and os.readlink(os.path.join(folder, f)) == "pictool")


def run_help(argv):
    r = subprocess.run(argv + ["--help"], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s --help exited %d" % (" ".join(argv), r.returncode))
    return r.stdout


def helps(pictool):
    found = {"pictool": run_help([pictool])}
    for command in commands(found["pictool"]):
        found["pictool " + command] = run_help([pictool, command])
    folder = os.path.dirname(pictool)
    for name in other_names(pictool):
        found[name] = run_help([os.path.join(folder, name)])
    return found


def commands(top):
    """The commands that the program's usage lines name."""
    return sorted(set(re.findall(r"^(?:Usage:| ) +pictool (\w+)", top, re.M)) - {"COMMAND"})


def options(found):
    seen = {}
    for text in found.values():
        for line in text.splitlines():
            m = OPTION_LINE.match(line)
            if m:
                short, name, argument = m.groups()
                seen[name] = argument
                if short:
                    seen[short] = argument
    return seen


def usages(found):
    """Each usage line of every help: the name, the command and the options
    it shows."""
    lines = set()
    for text in found.values():
        for m in re.finditer(r"^(?:Usage:|      ) (\S+)(.*)$", text, re.M):
            name, rest = m.group(1), m.group(2).split()
            command = rest[0] if name == "pictool" and rest and rest[0][0].isalpha() else None
            if command == "COMMAND":
                continue
            shown = frozenset(w.strip("[]") for w in rest if w.strip("[]").startswith("-")
                              and w.strip("[]") != "-" and "|" not in w)
            lines.add((name, command, shown))
    return sorted(lines, key=lambda u: (u[0], u[1] or "", sorted(u[2])))


def compare_options(options, documented, where, fail):
    """Calls fail() for each option that the help and `documented` ({option:
    argument}) disagree on; `where` names the documentation."""
    for o in sorted(set(options) - set(documented)):
        fail("option %s is in the help but not in %s" % (o, where))
    for o in sorted(set(documented) - set(options)):
        fail("option %s is in %s but in no help" % (o, where))
    for o in sorted(set(options) & set(documented)):
        if options[o] != documented[o]:
            fail("option %s takes %s in the help, %s in %s" % (o, options[o], documented[o], where))
