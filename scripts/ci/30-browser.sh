#!/usr/bin/env bash
# Browser check: headless Chromium renders the SVG of every sample, and its
# screenshot must match pictool's cairo PNG of the same size: at most 3.5% of
# the pixels may differ by more than 64 in any colour channel (glyph
# rasterising and anti-aliasing differ between the two; a misplaced shape or
# text, or another font, differs far more).
#
# Twice: with the fonts that the outputs name first (fonts-liberation), and
# as on a machine without them, where both must fall back alike. The second
# pass hides them with a fontconfig configuration (FONTCONFIG_FILE) that
# takes the system's and rejects the Liberation files, rather than removing
# the package: Chromium and cairo both find fonts only through fontconfig,
# so that is what "not installed" is to them, and the machine stays as it
# is for every other script and for whatever else runs on it. About 20
# seconds once the g++ tree is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$ROOT/testkit/fonts.sh"

need_pkgs chromium fonts-liberation fontconfig cmake make g++ libcairo2-dev \
  pkg-config libgtest-dev

# The g++ tree of scripts/test.sh: already built when CI gets here.
BUILD=$BUILD_ROOT/gcc
configure_build "$BUILD" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

WIDTH=800
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)

no_liberation_conf "$WORK/no-liberation.conf" "$WORK/fontconfig"

# check PASS: every sample, its SVG in Chromium against its PNG.
check() {
  local pass=$1 status=0 pic name height
  for pic in "$ROOT"/samples/*.pic; do
    name=$(basename "$pic" .pic)
    "$BUILD/tools/pictool" convert "$pic" "$WORK/$name.svg"
    "$BUILD/tools/pictool" convert --width "$WIDTH" "$pic" "$WORK/$name.png"
    # The PNG's height, from its header.
    height=$(od -An -tu1 -j20 -N4 "$WORK/$name.png" |
      awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    cat >"$WORK/$name.html" <<HTML
<!DOCTYPE html>
<html><body style="margin:0;overflow:hidden;background:#fff">
<img src="$name.svg" style="display:block;width:${WIDTH}px;height:${height}px">
</body></html>
HTML
    timeout 60 chromium --headless --disable-gpu --disable-quic --no-first-run \
      --disable-background-networking --disable-component-update --disable-sync \
      --hide-scrollbars --user-data-dir="$WORK/profile-$pass" "${sandbox[@]}" \
      --window-size="$WIDTH,$height" --screenshot="$WORK/$name-browser.png" \
      "file://$WORK/$name.html" >"$WORK/chromium.log" 2>&1 ||
      { cat "$WORK/chromium.log" >&2; exit 1; }
    printf '%s, %s: ' "$name" "$pass"
    "$BUILD/testkit/pngdiff" "$WORK/$name.png" "$WORK/$name-browser.png" 64 3.5 ||
      status=1
  done
  return "$status"
}

# first_family PATTERN: the family that fontconfig gives for it.
first_family() { fc-match -f '%{family[0]}' "$1"; }

status=0
[ "$(first_family serif)" != "" ] || { echo "fontconfig finds no font" >&2; exit 1; }
[ "$(first_family 'Liberation Serif')" = "Liberation Serif" ] ||
  { echo "fonts-liberation is not found by fontconfig" >&2; exit 1; }
check "with Liberation" || status=1
export FONTCONFIG_FILE=$WORK/no-liberation.conf
case "$(first_family 'Liberation Serif')" in
*Liberation*) echo "the Liberation fonts are not hidden" >&2; exit 1 ;;
esac
check "without Liberation ($(first_family serif))" || status=1
[ "$status" = 0 ] && echo "browser check passed"
exit "$status"
