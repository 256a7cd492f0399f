#!/usr/bin/env bash
# The Qt image plugin as every Qt program meets it: QImageReader (through
# qimage_check) for each Qt major, by path, by a device alone and by
# content as KDE's thumbnailer reads:
#  - each sample, a chart named .PIC or .dat and the real charts have
#    exactly the pixels of pictool's PNG, their size known before reading;
#    ScaledSize gives pictool's PNG of that width; the title is the chart's;
#  - a PNG, text and a Radiance picture named .pic, and 16 bytes of the
#    signature, are not taken for charts, and the PNG is still read by its
#    content;
#  - past the budget (objects, bytes) a chart is refused with its message,
#    within it; every hostile file is read or refused within 2 s, no crash.
#
#   qt_plugin_test.sh PICTOOL PNGDIFF MUTANTS SAMPLES REAL_CHARTS CHECK PLUGINS [CHECK PLUGINS]
#
# CHECK is a qimage_check, PLUGINS a folder for QT_PLUGIN_PATH ("-": Qt's
# own folders alone, for an installed plugin); REAL_CHARTS is skipped when
# it is absent.
set -uo pipefail
PICTOOL=$1 PNGDIFF=$2 MUTANTS=$3 SAMPLES=$4 REAL=$5
shift 5
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../../testkit/checks.sh"
source "$HERE/../../../testkit/edge_files.sh"
LIMIT_MS=2000

# The inputs. Charts under any name; files that only their name calls
# charts; past the budget.
in=$T/in
mkdir -p "$in" "$T/want" "$T/hostile"
cp "$SAMPLES"/*.pic "$in/"
cp "$SAMPLES/bar.pic" "$in/PAYROLL.PIC"
cp "$SAMPLES/pie.pic" "$in/pie-chart.dat"
if [ -d "$REAL" ]; then
  cp "$REAL"/*.PIC "$in/"
else
  echo "real charts: left out, no $REAL"
fi
charts=$(cd "$in" && ls)
"$PICTOOL" convert "$SAMPLES/bar.pic" "$T/bar.png"
cp "$T/bar.png" "$in/png-named.pic"
printf 'Just a text file, named like a chart.\n' >"$in/text-named.pic"
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n' >"$in/radiance-named.pic"
head -c 16 "$SAMPLES/bar.pic" >"$in/sig16-named.pic"
for f in $charts; do
  "$PICTOOL" convert "$in/$f" "$T/want/$f.png" 2>/dev/null || fail "pictool convert $f"
done
"$PICTOOL" convert --width 200 "$SAMPLES/bar.pic" "$T/want/bar-200.png"
{
  head -c 17 "$SAMPLES/bar.pic"
  for _ in $(seq 1500); do printf '\242\000\012\000\012%.0s' $(seq 100); done
  printf '\140'
} >"$T/many-lines.pic"
{ head -c 17 "$SAMPLES/bar.pic"; head -c $((65 << 20)) /dev/zero; } >"$T/huge.pic"
make_edge_files "$T/hostile"
"$MUTANTS" "$T/hostile" 300 "$SAMPLES"/*.pic >/dev/null

# field LINE KEY: the value of KEY=... in a line of qimage_check.
field() { sed -n "s/.* $2=\\([^ ]*\\).*/\\1/p" <<<"$1"; }

while [ $# -ge 2 ]; do
  CHECK=$1 PLUGINS=$2
  shift 2
  qt=$(basename "$CHECK")
  if [ "$PLUGINS" = - ]; then unset QT_PLUGIN_PATH; else export QT_PLUGIN_PATH=$PLUGINS; fi
  for by in path device; do
    out=$T/$qt-$by
    mkdir "$out"
    "$CHECK" --by "$by" "$out" "$in"/* >"$out.log" 2>"$out.err" || fail "$qt by $by: exit $?"
    for f in $charts; do
      line=$(grep "^$f " "$out.log")
      [ "$(field "$line" format) $(field "$line" size) $(field "$line" read)" = "pic 512x370 ok" ] ||
        { fail "$qt by $by: $f: $line"; continue; }
      "$PNGDIFF" "$out/$f.png" "$T/want/$f.png" 0 0 >/dev/null ||
        fail "$qt by $by: $f is not pictool's PNG"
    done
    title=$(field "$(grep '^bar.pic ' "$out.log")" title)
    [ "$title" = Sales_by_quarter ] || fail "$qt by $by: bar.pic's title is $title"
    for f in png-named text-named radiance-named sig16-named; do
      line=$(grep "^$f.pic " "$out.log")
      [ "$(field "$line" format)" != pic ] || fail "$qt by $by: $f.pic taken for a chart: $line"
    done
    # By path, Qt asks the plugins of the extension: KDE's Softimage PIC
    # plugin takes every .pic file that ours leaves.
    [ "$by" = path ] || [ "$(field "$(grep '^png-named.pic ' "$out.log")" read)" = ok ] ||
      fail "$qt by $by: the PNG named .pic was not read"
  done
  # The size a thumbnailer asks for is the size drawn.
  "$CHECK" --by content --size 200x144 "$T/$qt-path" "$SAMPLES/bar.pic" >"$T/sized.log" 2>&1
  grep -q ' read=ok image=200x144 ' "$T/sized.log" &&
    "$PNGDIFF" "$T/$qt-path/bar.pic.png" "$T/want/bar-200.png" 0 0 >/dev/null ||
    fail "$qt: bar.pic at 200x144: $(cat "$T/sized.log")"
  # Past the budget: refused with the message, within the budget.
  "$CHECK" "$T/$qt-path" "$T/many-lines.pic" "$T/huge.pic" >"$T/budget.log" 2>"$T/budget.err"
  for f in many-lines huge; do
    line=$(grep "^$f.pic " "$T/budget.log")
    [ "$(field "$line" read)" = failed ] || fail "$qt: $f.pic past the budget was read: $line"
    [ "$(field "$line" ms)" -le "$LIMIT_MS" ] || fail "$qt: $f.pic took too long: $line"
  done
  [ "$(grep -c 'convert it with pictool' "$T/budget.err")" = 2 ] ||
    fail "$qt: the budget's message: $(cat "$T/budget.err")"
  # Hostile files: each read or refused within the limit, and no crash.
  "$CHECK" "$T/$qt-path" "$T"/hostile/* >"$T/hostile.log" 2>/dev/null ||
    fail "$qt over hostile files: exit $?"
  [ "$(wc -l <"$T/hostile.log")" = "$(find "$T/hostile" -type f | wc -l)" ] ||
    fail "$qt over hostile files: not every file was answered"
  awk -v limit="$LIMIT_MS" -v qt="$qt" '{ ms = $NF; sub("ms=", "", ms) }
    ms + 0 > limit { print "FAIL: " qt ": " $0; bad++ }
    ms + 0 > most { most = ms + 0; slowest = $1 }
    END { printf "%s: %d hostile files, the slowest %d ms (%s)\n", qt, NR, most, slowest; exit bad > 0 }' \
    "$T/hostile.log" || fail "$qt took more than $LIMIT_MS ms on a hostile file"
done
finish "Qt image plugin"
