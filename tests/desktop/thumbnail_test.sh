#!/usr/bin/env bash
# pictool thumbnail as a thumbnailer is run: the size it fits the picture
# into, the budget that cuts a large picture short, and a thumbnail written
# whole or not at all, whatever the input.
#   thumbnail_test.sh PICTOOL PNGDIFF PIC_MUTANTS SAMPLES_DIR [timed|untimed]
set -uo pipefail
PICTOOL=$1
PNGDIFF=$2
MUTANTS=$3
SAMPLES=$4
TIMED=${5:-timed}
source "$(dirname "$0")/../../testkit/checks.sh"
source "$(dirname "$0")/../../testkit/edge_files.sh"

size_of() { "$PNGDIFF" "$1" "$1" 2>/dev/null | cut -d: -f1; }

# The frame is 3200 by 2311 units: SIZE wide, in proportion high.
while read -r want args; do
  rm -f "$T/t.png"
  expect 0 '' "$PICTOOL" thumbnail $args "$SAMPLES/bar.pic" "$T/t.png"
  [ "$(size_of "$T/t.png")" = "$want" ] || fail "thumbnail $args is $(size_of "$T/t.png"), not $want"
done <<CASES
256x185
64x46 -s 64
64x46 -s64
1000x722 --size=1000
1x1 -s 1
CASES
# The thumbnail is the render at that size.
"$PICTOOL" convert --width 128 "$SAMPLES/pie.pic" "$T/ref.png"
"$PICTOOL" thumbnail -s 128 "$SAMPLES/pie.pic" "$T/t.png"
"$PNGDIFF" "$T/t.png" "$T/ref.png" 0 0 >/dev/null || fail "the thumbnail is not the render at its size"

# The budget: a few objects draw part of the chart, with a warning, and the
# thumbnail is still written; a large picture is cut by the clock alone.
expect 0 'warning: drawn as far as the budget goes \(3 objects\)' \
  "$PICTOOL" thumbnail --max-objects 3 "$SAMPLES/bar.pic" "$T/part.png"
"$PICTOOL" thumbnail "$SAMPLES/bar.pic" "$T/whole.png"
"$PNGDIFF" "$T/part.png" "$T/whole.png" 0 0 >/dev/null &&
  fail "three objects drew the whole chart"
# The budget is spent only by an object beyond it: five lines and the end,
# with room for five, are the whole picture, and with room for four the
# fifth is not drawn.
{ head -c 17 "$SAMPLES/bar.pic"; printf '\242\000\012\000\012%.0s' 1 2 3 4 5; printf '\140'; } >"$T/five.pic"
expect 0 '' "$PICTOOL" thumbnail --max-objects 5 "$T/five.pic" "$T/five.png"
expect 0 'warning: drawn as far as the budget goes \(4 objects\)' \
  "$PICTOOL" thumbnail --max-objects 4 "$T/five.pic" "$T/four.png"
"$PICTOOL" thumbnail --max-objects 0 "$T/five.pic" "$T/whole5.png"
"$PNGDIFF" "$T/five.png" "$T/whole5.png" 0 0 >/dev/null || fail "five objects of five are not the whole"
mkdir "$T/large"
"$MUTANTS" "$T/large" 0 >/dev/null || fail "pic_mutants"
expect 0 'warning: drawn as far as the budget goes' \
  "$PICTOOL" thumbnail --max-objects 0 --max-time 1 "$T/large/large-lines.pic" "$T/t.png"
expect 0 'warning: drawn as far as the budget goes \(10000 objects\)' \
  "$PICTOOL" thumbnail --max-time 0 "$T/large/large-lines.pic" "$T/t.png"
# A polygon's corners count: a picture of large polygons stops early.
expect 0 'warning: drawn as far as the budget goes \([0-9]{1,3} objects\)' \
  "$PICTOOL" thumbnail --max-time 0 "$T/large/large-polygons.pic" "$T/t.png"

# A thumbnail of any picture of 8 MiB costs at most 0.25 s of the
# processor with the default budget (measured only in a Debug, coverage or
# sanitized build, which slow everything down).
TIMEFORMAT=%U/%S
for f in "$T"/large/large-*.pic; do
  spent=$({ time "$PICTOOL" thumbnail "$f" "$T/t.png" 2>/dev/null; } 2>&1)
  IFS=/ read -r user sys <<<"$spent"
  cpu_ms=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
  echo "thumbnail of $(basename "$f"): $cpu_ms ms of the processor"
  [ "$TIMED" != timed ] || [ "$cpu_ms" -le 250 ] ||
    fail "the thumbnail of $(basename "$f") took $cpu_ms ms of the processor"
done

# A picture that ends early gives what was drawn; a file that is not a
# chart, or cannot be read, gives nothing and leaves an old OUT as it was.
make_edge_files "$T"
expect 0 'warning: the picture ends early' \
  "$PICTOOL" thumbnail "$T/cut-polygon.pic" "$T/cut.png"
[ -n "$(size_of "$T/cut.png")" ] || fail "no thumbnail of a picture that ends early"
echo old >"$T/old.png"
expect 1 'not a Lotus PIC file' "$PICTOOL" thumbnail "$T/short-header.pic" "$T/old.png"
expect 2 'cannot read' "$PICTOOL" thumbnail "$T/missing.pic" "$T/old.png"
expect 3 'is the input itself' "$PICTOOL" thumbnail "$T/complete.pic" "$T/complete.pic"
expect 3 'cannot write' "$PICTOOL" thumbnail "$T/complete.pic" "$T/no/such/dir.png"
# A thumbnail whose pixels outgrow the memory cannot be drawn, and says so
# in one message, its words once. (Where a small one cannot be drawn under
# the limit either, as under AddressSanitizer, this is left out.)
limited() { bash -c 'ulimit -v 50000 && exec "$@"' limited "$@"; }
if limited "$PICTOOL" thumbnail -s 64 "$T/complete.pic" "$T/small.png" 2>/dev/null; then
  expect 1 "^pictool: $T/complete.pic: (cannot render: out of memory|not enough memory for its thumbnail)$" \
    limited "$PICTOOL" thumbnail -s 4096 "$T/complete.pic" "$T/old.png"
fi
[ "$(cat "$T/old.png")" = old ] || fail "a failed thumbnail changed the old OUT"
[ -z "$(find "$T" -maxdepth 1 -name '.*' -newer "$T/old.png")" ] || fail "a temporary file was left"

# The thumbnail goes into OUT's own file, as tumbler needs: it makes OUT,
# runs the thumbnailer, and reads the PNG back through its own opening.
: >"$T/held.png"
exec 5<"$T/held.png"
expect 0 '' "$PICTOOL" thumbnail -s 64 "$SAMPLES/bar.pic" "$T/held.png"
[ "$(head -c 4 <&5 | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
  fail "the PNG is not in the file that was open before"
exec 5<&-

# The command line.
while IFS='|' read -r pattern args; do
  expect 4 "$pattern" "$PICTOOL" $args
done <<CASES
wants IN.pic and OUT.png|thumbnail $T/complete.pic
writes a PNG file|thumbnail $T/complete.pic $T/t.svg
writes a PNG file|thumbnail $T/complete.pic -
-s wants a whole number from 1|thumbnail -s 0 $T/complete.pic $T/t.png
a thumbnail is at most 4096 by 4096 pixels|thumbnail -s 64x5000 $T/complete.pic $T/t.png
belongs to 'thumbnail'|convert --max-time 5 $T/complete.pic $T/t.png
belongs to 'thumbnail'|info --max-objects 5 $T/complete.pic
does not belong to 'thumbnail'|thumbnail --pause-every 1 $T/complete.pic $T/t.png
CASES
"$PICTOOL" thumbnail --help | grep -q -- '--max-time MS' || fail "thumbnail --help"

finish "pictool thumbnail"
