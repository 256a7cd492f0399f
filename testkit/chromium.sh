# shellcheck shell=bash
# Sourced by the checks that look at pictures as Chromium draws them.

# chromium_shot HTML PNG WIDTH HEIGHT PROFILE: Chromium's screenshot of the
# page HTML, WIDTH by HEIGHT pixels, with a profile folder of its own.
chromium_shot() {
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  timeout 60 chromium --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --hide-scrollbars --user-data-dir="$5" "${sandbox[@]}" \
    --window-size="$3,$4" --screenshot="$2" "file://$1" >"$5.log" 2>&1 ||
    { cat "$5.log" >&2; return 1; }
}

# svg_page SVG WIDTH HEIGHT MARGIN BACKGROUND: a page showing SVG WIDTH by
# HEIGHT pixels, MARGIN pixels in from each edge of a BACKGROUND colour.
svg_page() {
  cat <<HTML
<!DOCTYPE html>
<html><body style="margin:0;overflow:hidden;background:$5">
<img src="$1" style="display:block;margin:$4px;width:${2}px;height:${3}px">
</body></html>
HTML
}
