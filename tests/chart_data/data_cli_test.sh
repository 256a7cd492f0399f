#!/usr/bin/env bash
# pictool data on the command line: one chart as JSON and as CSV, from a
# file and from the standard input; several files as JSON lines with
# "file", a picture that is no chart among them; the refusals and their
# statuses.
#
# Usage: data_cli_test.sh PICTOOL SAMPLES_DIR
set -u
PICTOOL=$1
SAMPLES=$2
source "$(dirname "$0")/../../testkit/checks.sh"

bar=$SAMPLES/bar.pic
sheet=$SAMPLES/text.pic

expect 0 '' "$PICTOOL" data "$bar"
python3 - "$T/out" <<'PY' || fail "data of bar.pic: $(cat "$T/out")"
import json, sys
d = json.loads(open(sys.argv[1]).read())
assert d["schema"] == "rorar-chart-data/1" and "file" not in d, d
assert d["kind"] == "bar" and d["categories"] == ["Q1", "Q2", "Q3", "Q4"], d
assert d["series"][0]["values"] == [275, 375, 225, 412.5], d
assert d["description"].startswith('Bar chart "Sales by quarter"'), d
PY
cp "$T/out" "$T/file.json"
expect 0 '' "$PICTOOL" data - <"$bar"
cmp -s "$T/out" "$T/file.json" || fail "data of the standard input differs from the file's"

expect 0 '' "$PICTOOL" data --format csv "$bar"
printf 'category,series 1\nQ1,275\nQ2,375\nQ3,225\nQ4,412.5\n' >"$T/want.csv"
cmp -s "$T/out" "$T/want.csv" || fail "CSV of bar.pic: $(cat "$T/out")"

# A picture that is no chart: status 1, the reason, nothing on stdout.
expect 1 "text.pic: no chart data: no numbered Y axis$" "$PICTOOL" data "$sheet"
[ ! -s "$T/out" ] || fail "a picture that is no chart printed $(cat "$T/out")"

# Several: a line each, with "file"; the status the worst of them.
expect 1 "text.pic: no chart data" "$PICTOOL" data "$bar" "$sheet"
python3 - "$T/out" "$bar" "$sheet" <<'PY' || fail "data of two files: $(cat "$T/out")"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 2, lines
a, b = map(json.loads, lines)
assert a["file"] == sys.argv[2] and a["kind"] == "bar", a
assert b == {"schema": "rorar-chart-data/1", "file": sys.argv[3],
             "error": "no chart data: no numbered Y axis"}, b
PY

# Every file among several has its line, one refused or unreadable too
# (its error as info --json words it), so that a collection's lines name
# every file; the status the worst of them.
printf 'not a chart at all, not even a PIC file' >"$T/notpic.pic"
expect 2 'missing.pic: cannot read' "$PICTOOL" data "$T/notpic.pic" "$bar" "$T/missing.pic"
python3 - "$T/out" "$T/notpic.pic" "$bar" "$T/missing.pic" <<'PY' || fail "data of a refused, a chart and a missing file: $(cat "$T/out")"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
assert [l["file"] for l in lines] == sys.argv[2:], lines
assert lines[0] == {"schema": "rorar-chart-data/1", "file": sys.argv[2],
                    "error": "not a Lotus PIC file"}, lines[0]
assert lines[1]["kind"] == "bar", lines[1]
assert lines[2]["error"] == "cannot read: No such file or directory", lines[2]
PY

expect 4 'CSV holds one chart' "$PICTOOL" data --format csv "$bar" "$bar"
expect 4 'data writes json or csv, not SVG' "$PICTOOL" data --format svg "$bar"
expect 4 "unknown format 'csv'" "$PICTOOL" convert --format csv "$bar" "$T/x.svg"
expect 4 'data wants at least one input file' "$PICTOOL" data
expect 2 'cannot read' "$PICTOOL" data "$T/missing.pic"
expect 1 'not a Lotus PIC file' "$PICTOOL" data "$T/notpic.pic"

finish "pictool data"
