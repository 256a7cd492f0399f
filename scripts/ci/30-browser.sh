#!/usr/bin/env bash
# Browser check: headless Chromium renders the SVG of every sample, and its
# screenshot must match pictool's cairo PNG of the same size: at most 3.5% of
# the pixels may differ by more than 64 in any colour channel (glyph
# rasterising and anti-aliasing differ between the two; a misplaced shape or
# text differs far more). About 10 seconds once the g++ tree is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

need_pkgs chromium cmake make g++ libcairo2-dev pkg-config libgtest-dev

# The g++ tree of scripts/test.sh: already built when CI gets here.
BUILD=$BUILD_ROOT/gcc
configure_build "$BUILD" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

WIDTH=800
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)

status=0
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
    --hide-scrollbars --user-data-dir="$WORK/profile" "${sandbox[@]}" \
    --window-size="$WIDTH,$height" --screenshot="$WORK/$name-browser.png" \
    "file://$WORK/$name.html" >"$WORK/chromium.log" 2>&1 ||
    { cat "$WORK/chromium.log" >&2; exit 1; }
  printf '%s: ' "$name"
  "$BUILD/testkit/pngdiff" "$WORK/$name.png" "$WORK/$name-browser.png" 64 3.5 ||
    status=1
done
[ "$status" = 0 ] && echo "browser check passed"
exit "$status"
