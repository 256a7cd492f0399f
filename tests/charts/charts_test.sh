#!/usr/bin/env bash
# Where charts put their texts, as Chromium draws pictool's SVG:
#  - every angle and alignment of a text lands on its side of the point
#    (the cases of testkit/text_sides.h, as the PNG test checks them);
#  - the real charts that 1-2-3 and Symphony wrote, when the folder of them
#    is there: nothing drawn outside the page, in the SVG (drawn in Chromium
#    with room around the page) and in the PNG (drawn by cairo with room
#    around it), and the PNG as Chromium draws the SVG.
#
#   charts_test.sh PICTOOL CHART_CHECK PNGDIFF REAL_CHARTS_DIR
set -uo pipefail
PICTOOL=$1 CHECK=$2 PNGDIFF=$3 REAL=$4
source "$(dirname "$0")/../../testkit/checks.sh"
source "$(dirname "$0")/../../testkit/chromium.sh"
source "$(dirname "$0")/../../testkit/fonts.sh"
# Chromium and pictool draw with the Liberation set of testkit/fonts.sh,
# unless ctest gave it.
[ -n "${FONTCONFIG_FILE:-}" ] || use_fonts "$T/fonts" liberation || exit 1
command -v chromium >/dev/null || { echo "SKIP: no chromium"; exit 77; }

WIDTH=800 HEIGHT=578

# The text-side cases.
mkdir "$T/sides"
"$CHECK" sides "$T/sides" || fail "chart_check sides"
for pic in "$T"/sides/*.pic; do
  n=${pic%.pic}
  "$PICTOOL" convert "$pic" "$n.svg" || fail "convert $pic"
  svg_page "$n.svg" "$WIDTH" "$HEIGHT" 0 '#fff' >"$n.html"
  chromium_shot "$n.html" "$n.png" "$WIDTH" "$HEIGHT" "$T/profile" || fail "chromium $n"
done
"$CHECK" sides-check "$T/sides" || fail "text sides in Chromium"

# The real charts. The page is drawn one pixel a frame unit, so that its
# edges fall on whole pixels, in a margin of magenta.
if [ ! -d "$REAL" ]; then
  echo "real charts: skipped, no folder $REAL (it is not part of the project)"
  finish "charts in Chromium"
fi
MARGIN=100 PAGE_W=3200 PAGE_H=2311
# Not made by Lotus software: this tool turns texts the other way.
not_lotus=' DISK1760_PIE '
for pic in "$REAL"/*.PIC "$REAL"/*.pic; do
  [ -e "$pic" ] || continue
  name=$(basename "${pic%.*}")
  out=$T/real-$name
  "$PICTOOL" convert "$pic" "$out.svg" || { fail "convert $name to SVG"; continue; }
  # The SVG with its view widened by the margin, in frame units.
  sed -e "s/viewBox=\"0 0 $PAGE_W $PAGE_H\"/viewBox=\"-$MARGIN -$MARGIN $((PAGE_W + 2 * MARGIN)) $((PAGE_H + 2 * MARGIN))\"/" \
    "$out.svg" >"$out-wide.svg"
  grep -q "viewBox=\"-$MARGIN " "$out-wide.svg" || fail "$name: its SVG has another frame"
  svg_page "$out-wide.svg" $((PAGE_W + 2 * MARGIN)) $((PAGE_H + 2 * MARGIN)) 0 '#ff00ff' \
    >"$out-wide.html"
  chromium_shot "$out-wide.html" "$out-wide.png" $((PAGE_W + 2 * MARGIN)) \
    $((PAGE_H + 2 * MARGIN)) "$T/profile" || { fail "chromium $name"; continue; }
  svg_outside=$("$CHECK" outside "$out-wide.png" "$MARGIN")
  png_outside=$("$CHECK" margin "$pic" "$out-margin.png" "$PAGE_W" "$MARGIN")
  printf '%s: %s pixels outside the page in the SVG, %s in the PNG; ' \
    "$name" "$svg_outside" "$png_outside"
  # pictool's PNG against Chromium's drawing of the SVG.
  "$PICTOOL" convert --width "$WIDTH" "$pic" "$out.png"
  svg_page "$out.svg" "$WIDTH" "$HEIGHT" 0 '#fff' >"$out.html"
  chromium_shot "$out.html" "$out-browser.png" "$WIDTH" "$HEIGHT" "$T/profile" ||
    fail "chromium $name"
  "$PNGDIFF" "$out.png" "$out-browser.png" 64 3.5 || fail "$name: PNG and SVG differ"
  if [[ $not_lotus != *" $name "* ]]; then
    [ "$svg_outside" = 0 ] || fail "$name: the SVG draws outside the page"
    [ "$png_outside" = 0 ] || fail "$name: the PNG draws outside the page"
  fi
done
finish "charts in Chromium"
