#!/usr/bin/env bash
# What an archive's pipeline drives: validate and info --json on the files
# whose endings must be told apart, several at once and on several threads,
# and text for full-text indexing.
#   archive_test.sh PICTOOL SAMPLES_DIR
set -uo pipefail
PICTOOL=$1
SAMPLES=$2
BIN=$(dirname "$PICTOOL")
ARCHIVES_MD=$(cd "$(dirname "$0")/../../docs" && pwd)/archives.md
source "$(dirname "$0")/../../testkit/checks.sh"
source "$(dirname "$0")/../../testkit/edge_files.sh"
command -v python3 >/dev/null || { echo "SKIP: no python3 to read the JSON"; exit 77; }

cd "$T" || exit 1
make_edge_files "$T"
printf 'hello, not a chart\n' >notpic.pic
cp "$SAMPLES/bar.pic" bar.pic

# FILE VERDICT STATUS KIND OFFSET OPCODE (- for none; KIND - for no ending:
# the file was refused for its header) LINES TEXTS
CASES=$(
  cat <<'EOF_CASES'
complete.pic complete 0 end-opcode 22 96 1 0
second-block.pic complete 0 end-opcode 4096 96 815 0
bar.pic complete 0 end-opcode 333 96 6 10
header-only.pic incomplete 1 never-started 17 - 0 0
short-header.pic not-pic 1 - - - 0 0
notpic.pic not-pic 1 - - - 0 0
cut-text.pic incomplete 1 end-of-file 22 - 0 1
cut-polygon.pic incomplete 1 end-of-file 27 - 0 0
unknown-opcode.pic incomplete 1 unknown-opcode 22 18 1 0
full-block.pic incomplete 1 end-of-file 4096 - 815 0
EOF_CASES
)
while read -r file verdict status kind offset opcode lines texts; do
  expect "$status" '' "$PICTOOL" validate "$file"
  line=$(cat "$T/out")
  case "$line" in
  "$file: $verdict: "*) ;;
  *) fail "validate $file: $line" ;;
  esac
  [ "$verdict" = not-pic ] || grep -q "offset $offset\$" "$T/out" || fail "validate $file gives no offset $offset: $line"
  expect "$status" '' "$PICTOOL" validate --json "$file"
  # info describes: a picture that ends early is no failure of it.
  expect 0 '' "$PICTOOL" info --json --force "$file"
  expect "$([ "$verdict" = not-pic ] && echo 1 || echo 0)" "$([ "$verdict" = not-pic ] && echo 'not a Lotus PIC file')" \
    "$PICTOOL" info --json "$file"
  python3 - "$T/out" "$file" "$verdict" "$kind" "$offset" "$opcode" "$lines" "$texts" "$(stat -c %s "$file")" \
    "$(sha256sum "$file" | cut -d' ' -f1)" <<'EOF_PY' || fail "info --json $file"
import json, sys
out, file, verdict, kind, offset, opcode, lines, texts, size, sha = sys.argv[1:]
docs = [json.loads(l) for l in open(out, encoding="utf-8")]
assert len(docs) == 1, docs
j = docs[0]
want = {"schema": "pictool-info/1", "path": file, "verdict": verdict,
        "size": int(size), "sha256": sha, "signature": verdict != "not-pic"}
for k, v in want.items():
    assert j[k] == v, (k, j[k], v)
assert (j["format"], j["pronom"]) == (("Lotus 1-2-3 Chart", "x-fmt/82") if j["signature"] else (None, None))
e = j["ending"]
if kind == "-":
    assert e is None, e
else:
    assert (e["kind"], e["offset"]) == (kind, int(offset)), e
    assert e["opcode"] == (None if opcode == "-" else int(opcode)), e
assert (j["counts"]["lines"], j["counts"]["texts"]) == (int(lines), int(texts)), j["counts"]
assert j["pictool"]["version"] and j["filter"]["reportedBuild"] == "Nov 21 1995 09:56:29", j
drawn = sum(j["counts"][k] for k in ("lines", "polygons", "texts"))
assert (j["bounds"] is None) == (drawn == 0), j["bounds"]
EOF_PY
done <<<"$CASES"
grep -qx 'short-header.pic: not-pic: only 10 bytes, fewer than the 17 of the PIC signature' \
  <("$PICTOOL" validate short-header.pic) || fail "validate of a header cut short"

# The sample's drawing in full, and the line that docs/archives.md shows of
# it (but for the paths, which are the installed ones there).
"$PICTOOL" info --json bar.pic >bar.json
python3 - bar.json "$ARCHIVES_MD" <<'EOF_PY' || fail "info --json of bar.pic"
import json, sys
j = json.load(open(sys.argv[1]))
assert j["counts"] == {"lines": 6, "polygons": 4, "texts": 10, "colourChanges": 16}, j["counts"]
assert j["bounds"] == {"left": 200, "bottom": 200, "right": 2900, "top": 2150}, j["bounds"]
assert j["error"] is None and j["filter"]["version"], j
shown = [json.loads(l) for l in open(sys.argv[2], encoding="utf-8")
         if l.startswith('{"schema":"pictool-info/1","path":"samples/bar.pic"')]
assert len(shown) == 1, "docs/archives.md shows no info line of samples/bar.pic"
for doc in (j, shown[0]):
    doc.pop("path"), doc["filter"].pop("path")
assert j == shown[0], ("docs/archives.md", shown[0], "pictool", j)
EOF_PY

# Every sample's and edge file's counts and bounds are those of the calls
# that trace shows: the drawing objects, the brush colours that differ from
# the one before, the box of the line ends, polygon points and text points.
cp "$SAMPLES"/*.pic .
for f in *.pic; do
  "$PICTOOL" trace --force "$f" >"$f.trace" 2>/dev/null
  "$PICTOOL" info --json --force "$f" >"$f.json" 2>/dev/null
  python3 - "$f.trace" "$f.json" <<'EOF_PY' || fail "info --json of $f against its trace"
import json, sys
calls = [json.loads(l) for l in open(sys.argv[1])]
counts = dict.fromkeys(("lines", "polygons", "texts", "colourChanges"), 0)
points, brush = [], None
for c in calls:
    name = c.get("name")
    if name == "brush":
        counts["colourChanges"] += brush is not None and c["color"] != brush
        brush = c["color"]
    elif name == "line":
        counts["lines"] += 1
        points += [(c["x1"], c["y1"]), (c["x2"], c["y2"])]
    elif name == "beginPolygon":
        counts["polygons"] += 1
    elif name == "points":
        points += [tuple(p) for p in c["points"]]
    elif name == "text":
        counts["texts"] += 1
        points.append((c["x"], c["y"]))
bounds = None
if points:
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    bounds = {"left": min(xs), "bottom": min(ys), "right": max(xs), "top": max(ys)}
j = json.load(open(sys.argv[2]))
assert (j["counts"], j["bounds"]) == (counts, bounds), (j["counts"], counts, j["bounds"], bounds)
EOF_PY
done

# Several files: one line each, in the order given whatever -j; the worst
# status; a file that cannot be read is status 2 and its own line.
all=(complete.pic cut-text.pic notpic.pic missing.pic bar.pic unknown-opcode.pic second-block.pic)
expect 2 '' "$PICTOOL" validate -j 1 "${all[@]}"
cp "$T/out" one.txt
[ "$(cut -d: -f1 one.txt | tr '\n' ' ')" = "${all[*]} " ] || fail "validate order: $(cat one.txt)"
grep -qx 'missing.pic: unreadable: cannot read: No such file or directory' one.txt || fail "unreadable: $(cat one.txt)"
for j in 4 8; do
  expect 2 '' "$PICTOOL" validate -j "$j" "${all[@]}"
  cmp -s "$T/out" one.txt || fail "validate -j $j differs from -j 1: $(cat "$T/out")"
done
# On a terminal a bar counts the files on standard error, cleared at the
# end; standard output has the same lines as without it.
if command -v script >/dev/null; then
  script -qec "'$PICTOOL' validate -j 4 ${all[*]} >tty-out.txt" /dev/null >tty.txt 2>&1
  cmp -s tty-out.txt one.txt || fail "validate on a terminal: $(cat tty-out.txt)"
  grep -q "\] ${#all[@]}/${#all[@]}" tty.txt || fail "validate shows no progress: $(od -c tty.txt | head)"
  [ "$(tail -c 4 tty.txt | od -An -c | tr -d ' ')" = '\r033[K' ] || fail "the bar is not cleared"
fi
expect 1 '' "$PICTOOL" validate -j 3 complete.pic cut-text.pic bar.pic
expect 0 '' "$PICTOOL" validate complete.pic bar.pic second-block.pic
expect 2 '' "$PICTOOL" validate --json -j 4 "${all[@]}"
python3 - "$T/out" "${all[@]}" <<'EOF_PY' || fail "validate --json of several files"
import json, sys
docs = [json.loads(l) for l in open(sys.argv[1])]
assert [d["path"] for d in docs] == sys.argv[2:], docs
missing = docs[sys.argv[2:].index("missing.pic")]
assert missing["verdict"] == "unreadable" and missing["size"] is None and missing["error"], missing
EOF_PY
expect 2 'missing.pic: cannot read' "$PICTOOL" info bar.pic missing.pic cut-text.pic
# A block for every file, the unreadable one too, in the order given.
[ "$(grep -E '^(file|verdict): ' "$T/out" | tr '\n' ' ')" = \
  "file: bar.pic verdict: complete file: missing.pic verdict: unreadable file: cut-text.pic verdict: incomplete " ] ||
  fail "info of several files: $(cat "$T/out")"
expect 4 "validate wants at least one input file" "$PICTOOL" validate
expect 4 "--json belongs to 'info' and 'validate'" "$PICTOOL" trace --json bar.pic

# Any path in valid JSON: control characters, quotes, bytes above 127.
odd=$(printf 'a"b\\c\001d\351e\tf.pic')
cp bar.pic "$odd"
expect 0 '' "$PICTOOL" info --json "$odd"
python3 - "$T/out" <<'EOF_PY' || fail "info --json of an odd name: $(cat "$T/out")"
import json, sys
raw = open(sys.argv[1], "rb").read()
assert raw.count(b"\n") == 1 and all(b >= 0x20 for b in raw[:-1]), raw
j = json.loads(raw)
assert j["path"] == 'a"b\\c\x01d\ufffde\tf.pic', repr(j["path"])
EOF_PY

# Texts: one a line, in drawing order, as UTF-8; pic2text likewise.
expect 0 '' "$PICTOOL" text bar.pic
[ "$(head -1 "$T/out")" = "Sales by quarter" ] && [ "$(wc -l <"$T/out")" = 10 ] ||
  fail "text of bar.pic: $(cat "$T/out")"
cp "$T/out" bar.txt
expect 0 '' "$BIN/pic2text" bar.pic
cmp -s "$T/out" bar.txt || fail "pic2text differs from text"
printf "$PIC_HEADER"'\250\005Caf\351 \200\012x\000\250\005two\000\140' >accents.pic
expect 0 '' "$PICTOOL" text accents.pic
[ "$(cat "$T/out")" = "$(printf 'Caf\303\251 ??x\ntwo')" ] || fail "text of accents.pic: $(od -c "$T/out")"
expect 0 'warning: the picture ends early' "$PICTOOL" text cut-text.pic
[ "$(cat "$T/out")" = abc ] || fail "text of a cut text: $(cat "$T/out")"
expect 1 'not a Lotus PIC file' "$PICTOOL" text notpic.pic
[ ! -s "$T/out" ] || fail "text of a refused file wrote $(cat "$T/out")"

finish "archive commands"
