#!/usr/bin/env bash
# Where charts put their texts, as Chromium draws pictool's SVG:
#  - every angle and alignment of a text lands on its side of the point
#    (the cases of testkit/text_sides.h, as the PNG test checks them);
#  - the real charts that 1-2-3 and Symphony wrote, when the folder of them
#    is there: nothing drawn outside the page, in the SVG (drawn in Chromium
#    with room around the page) and in the PNG (drawn by cairo with room
#    around it), and the PNG as Chromium draws the SVG.
# Chromium is started by tests/web/chromium.js, once for each size.
#
#   charts_test.sh PICTOOL CHART_CHECK PNGDIFF REAL_CHARTS_DIR
set -uo pipefail
PICTOOL=$1 CHECK=$2 PNGDIFF=$3 REAL=$4
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../testkit/checks.sh"
source "$HERE/../../testkit/fonts.sh"
CHROMIUM=$HERE/../web/chromium.js
command -v node >/dev/null || { echo "SKIP: no node"; exit 77; }
why=$(node -e 'console.log(require(process.argv[1]).missing() || "")' "$CHROMIUM") ||
  { echo "SKIP: tests/web/chromium.js does not load"; exit 77; }
[ -z "$why" ] || { echo "SKIP: $why"; exit 77; }
# pictool draws with the Liberation set of testkit/fonts.sh, unless ctest
# gave it, as Chromium does.
[ -n "${FONTCONFIG_FILE:-}" ] || use_fonts "$T/fonts" liberation || exit 1
mkdir "$T/chromium"
# drawn WIDTH HEIGHT IN.svg OUT.png...: each SVG as Chromium draws it.
drawn() { node "$CHROMIUM" "$T/chromium" liberation "$@"; }

WIDTH=800 HEIGHT=578

# The text-side cases.
mkdir "$T/sides"
"$CHECK" sides "$T/sides" || fail "chart_check sides"
pairs=()
for pic in "$T"/sides/*.pic; do
  "$PICTOOL" convert "$pic" "${pic%.pic}.svg" || fail "convert $pic"
  pairs+=("${pic%.pic}.svg" "${pic%.pic}.png")
done
drawn "$WIDTH" "$HEIGHT" "${pairs[@]}" || fail "Chromium"
"$CHECK" sides-check "$T/sides" || fail "text sides in Chromium"

# The real charts. The page is drawn one pixel a frame unit, so that its
# edges fall on whole pixels, in a margin of magenta.
if [ ! -d "$REAL" ]; then
  echo "real charts: skipped, no folder $REAL (it is not part of the project)"
  finish "charts in Chromium"
  exit 0
fi
MARGIN=100 PAGE_W=3200 PAGE_H=2311
WIDE_W=$((PAGE_W + 2 * MARGIN)) WIDE_H=$((PAGE_H + 2 * MARGIN))
# Not made by Lotus software: this tool turns texts the other way.
not_lotus=' DISK1760_PIE '
names=() wide=() narrow=()
for pic in "$REAL"/*.PIC "$REAL"/*.pic; do
  [ -e "$pic" ] || continue
  name=$(basename "${pic%.*}")
  out=$T/real-$name
  "$PICTOOL" convert "$pic" "$out.svg" || { fail "convert $name to SVG"; continue; }
  # The SVG with its view widened by the margin, in frame units, and the
  # margin's marker under the page.
  sed -e "s/viewBox=\"0 0 $PAGE_W $PAGE_H\"/viewBox=\"-$MARGIN -$MARGIN $WIDE_W $WIDE_H\"/" \
    -e "/^<svg /a <rect x=\"-$MARGIN\" y=\"-$MARGIN\" width=\"$WIDE_W\" height=\"$WIDE_H\" fill=\"#ff00ff\"/>" \
    "$out.svg" >"$out-wide.svg"
  grep -q "viewBox=\"-$MARGIN " "$out-wide.svg" || { fail "$name: its SVG has another frame"; continue; }
  "$PICTOOL" convert --width "$WIDTH" "$pic" "$out.png"
  names+=("$pic")
  wide+=("$out-wide.svg" "$out-wide.png")
  narrow+=("$out.svg" "$out-browser.png")
done
[ ${#names[@]} -gt 0 ] || fail "no chart in $REAL"
drawn "$WIDE_W" "$WIDE_H" "${wide[@]}" || fail "Chromium, with the margin"
drawn "$WIDTH" "$HEIGHT" "${narrow[@]}" || fail "Chromium"
for pic in "${names[@]}"; do
  name=$(basename "${pic%.*}")
  out=$T/real-$name
  svg_outside=$("$CHECK" outside "$out-wide.png" "$MARGIN")
  png_outside=$("$CHECK" margin "$pic" "$out-margin.png" "$PAGE_W" "$MARGIN")
  printf '%s: %s pixels outside the page in the SVG, %s in the PNG; ' \
    "$name" "$svg_outside" "$png_outside"
  # pictool's PNG against Chromium's drawing of the SVG.
  "$PNGDIFF" "$out.png" "$out-browser.png" 64 3.5 || fail "$name: PNG and SVG differ"
  if [[ $not_lotus != *" $name "* ]]; then
    [ "$svg_outside" = 0 ] || fail "$name: the SVG draws outside the page"
    [ "$png_outside" = 0 ] || fail "$name: the PNG draws outside the page"
  fi
done
finish "charts in Chromium"
