#!/usr/bin/env bash
# pictool's SVG as the programs that people open it in draw it, each held
# against pictool's own PNG of the same width: every bundled sample and
# every real chart of ../shared/real-pic (when the folder is there), as
# the default SVG and with --text-to-path, in librsvg (rsvg-convert), resvg
# (@resvg/resvg-js), Inkscape, Batik, LibreOffice Draw, Chromium, Firefox
# ESR, ImageMagick's own SVG coder and GraphicsMagick. A drawing is right
# when the edges of its ink lie near the PNG's ink and the PNG's near its
# own (testkit/pngnear). The default SVG must be right in the first seven,
# the outlined one in all nine; the table says how each did.
#
# One process per renderer for all the files where it takes many (resvg,
# Inkscape's shell, Batik, one soffice, each browser, gm batch), all the
# renderers at once, each with the font set of testkit/fonts.sh, a home of
# its own and, where it looks for one, a D-Bus session of its own, under a
# deadline.
#
#   renderers_test.sh PICTOOL PNGNEAR SAMPLES_DIR REAL_CHARTS_DIR
set -uo pipefail
PICTOOL=$1 PNGNEAR=$2 SAMPLES=$3 REAL=$4
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../testkit/checks.sh"
source "$HERE/../../testkit/fonts.sh"

WIDTH=1600
# How near (pixels) and how much of the ink may be elsewhere (percent): a
# renderer that does not kern (Batik) widens a title by a few pixels and
# stays under it; a text off its baseline or a missing line is 3% and more.
RADIUS=3 ALLOWED=1.5
DEADLINE=300 # seconds for any one renderer

IM=$(command -v convert-im6.q16 || command -v magick || true)
missing=()
for tool in rsvg-convert inkscape rasterizer soffice gm node dbus-run-session timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -n "$IM" ] || missing+=(convert-im6.q16)
[ -d "$HERE/node_modules/@resvg/resvg-js" ] || missing+=("@resvg/resvg-js (npm ci --prefix tests/renderers)")
why=$(node -e 'console.log(require(process.argv[1]).missing(["firefox"]) || "")' \
  "$HERE/../web/app_harness.js" 2>/dev/null) || why="tests/web/app_harness.js does not load"
[ -z "$why" ] || missing+=("$why")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: missing ${missing[*]} (scripts/ci/33-renderers.sh installs them)"
  exit 77
fi

# The fonts: those of ctest's fixture, or the Liberation set made here.
[ -n "${FONTCONFIG_FILE:-}" ] || use_fonts "$T/fonts" liberation || exit 1
FONTDIR=$(dirname "$FONTCONFIG_FILE")/files

# The pictures: NAME.svg, NAME-path.svg and the reference NAME.png.
mkdir -p "$T/in"
inputs=("$SAMPLES"/*.pic)
if [ -d "$REAL" ]; then
  inputs+=("$REAL"/*.PIC "$REAL"/*.pic)
else
  echo "real charts: skipped, no folder $REAL (it is not part of the project)"
fi
names=()
for pic in "${inputs[@]}"; do
  [ -e "$pic" ] || continue
  name=$(basename "${pic%.*}")
  "$PICTOOL" convert "$pic" "$T/in/$name.svg" &&
    "$PICTOOL" convert --text-to-path "$pic" "$T/in/$name-path.svg" &&
    "$PICTOOL" convert --width "$WIDTH" "$pic" "$T/in/$name.png" ||
    { fail "pictool cannot convert $pic"; continue; }
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { fail "no picture"; finish renderers; }
# The height of the reference, from its header.
HEIGHT=$((16#$(od -An -tx1 -j20 -N4 "$T/in/${names[0]}.png" | tr -d ' \n')))
svgs=()
for name in "${names[@]}"; do
  svgs+=("$T/in/$name.svg" "$T/in/$name-path.svg")
done

# A renderer's home, and a deadline on each program it runs.
home() {
  local h=$T/home-$1
  mkdir -p "$h/config" "$h/cache" "$h/data"
  echo "$h"
}
in_home() { # NAME: the rest of this (sub)shell's programs in NAME's home
  HOME=$(home "$1")
  export HOME XDG_CONFIG_HOME=$HOME/config XDG_CACHE_HOME=$HOME/cache XDG_DATA_HOME=$HOME/data
}
deadline() { timeout -k 10 "$DEADLINE" "$@"; }
# pairs DIR: each SVG and its PNG in DIR.
pairs() {
  local svg
  for svg in "${svgs[@]}"; do
    printf '%s\n%s\n' "$svg" "$1/$(basename "${svg%.svg}").png"
  done
}

draw_rsvg() {
  local svg png
  while read -r svg && read -r png; do
    deadline rsvg-convert -w "$WIDTH" -h "$HEIGHT" -b white -o "$png" "$svg" || echo "rsvg-convert: $svg failed"
  done < <(pairs "$1")
}
draw_node() { # RENDERER DIR
  local list
  mapfile -t list < <(pairs "$2")
  deadline node "$HERE/draw.js" "$1" "$HOME" "$FONTDIR" "$WIDTH" "$HEIGHT" "${list[@]}"
}
draw_inkscape() {
  local svg png
  while read -r svg && read -r png; do
    printf 'file-open:%s; export-filename:%s; export-width:%s; export-height:%s; ' \
      "$svg" "$png" "$WIDTH" "$HEIGHT"
    printf 'export-background:white; export-background-opacity:1; export-do; file-close\n'
  done < <(pairs "$1") >"$T/inkscape.commands"
  deadline dbus-run-session -- inkscape --shell <"$T/inkscape.commands"
}
draw_batik() {
  deadline rasterizer -w "$WIDTH" -h "$HEIGHT" -bg 255.255.255.255 -d "$1" "${svgs[@]}"
}
draw_libreoffice() {
  local size
  size=$(printf '{"PixelWidth":{"type":"long","value":"%s"},"PixelHeight":{"type":"long","value":"%s"}}' \
    "$WIDTH" "$HEIGHT")
  deadline dbus-run-session -- soffice --headless --norestore --nologo \
    "-env:UserInstallation=file://$HOME/profile" \
    --convert-to "png:draw_png_Export:$size" --outdir "$1" "${svgs[@]}"
}
draw_imagemagick() {
  # MSVG: ImageMagick's own coder, not the delegate that hands the file on.
  local svg png
  while read -r svg && read -r png; do
    deadline "$IM" -density 300 "MSVG:$svg" -background white -flatten \
      -resize "${WIDTH}x${HEIGHT}!" "$png" || echo "ImageMagick: $svg failed"
  done < <(pairs "$1")
}
draw_graphicsmagick() {
  local svg png
  while read -r svg && read -r png; do
    printf 'convert -density 300 "%s" -background white -flatten -resize %sx%s! "%s"\n' \
      "$svg" "$WIDTH" "$HEIGHT" "$png"
  done < <(pairs "$1") >"$T/gm.commands"
  deadline gm batch -stop-on-error off "$T/gm.commands"
}

# name, the function that draws, and whether the default SVG must be right.
renderers=(rsvg:draw_rsvg:yes resvg:"draw_node resvg":yes inkscape:draw_inkscape:yes
  batik:draw_batik:yes libreoffice:draw_libreoffice:yes chromium:"draw_node chromium":yes
  firefox:"draw_node firefox":yes imagemagick:draw_imagemagick:no
  graphicsmagick:draw_graphicsmagick:no)

start=$SECONDS
pids=()
for r in "${renderers[@]}"; do
  IFS=: read -r name how _ <<<"$r"
  mkdir -p "$T/out/$name"
  # shellcheck disable=SC2086 # $how is a function and its arguments
  (in_home "$name" && $how "$T/out/$name") >"$T/$name.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || echo "${renderers[$i]%%:*} ended with status $?"
done
echo "drawn by all the renderers in $((SECONDS - start)) s"

# Every drawing against the reference, in one run of pngnear.
args=()
for r in "${renderers[@]}"; do
  name=${r%%:*}
  for n in "${names[@]}"; do
    for v in "" -path; do
      args+=("$T/in/$n.png" "$T/out/$name/$n$v.png")
    done
  done
done
"$PNGNEAR" "$RADIUS" "$ALLOWED" "${args[@]}" >"$T/near.txt"

printf '\n| renderer | default SVG right | --text-to-path right |\n|---|---|---|\n'
total=${#names[@]}
for r in "${renderers[@]}"; do
  IFS=: read -r name _ must <<<"$r"
  plain=0 outlined=0
  for n in "${names[@]}"; do
    grep -q "^$T/out/$name/$n.png: right" "$T/near.txt" && plain=$((plain + 1))
    grep -q "^$T/out/$name/$n-path.png: right" "$T/near.txt" && outlined=$((outlined + 1))
  done
  printf '| %s | %d of %d | %d of %d |\n' "$name" "$plain" "$total" "$outlined" "$total"
  if [ "$outlined" != "$total" ] || { [ "$must" = yes ] && [ "$plain" != "$total" ]; }; then
    fail "$name draws pictures wrong:"
    grep "^$T/out/$name/" "$T/near.txt" | grep -v ': right' | sed "s|^$T/out/||" >&2
    tail -5 "$T/$name.log" >&2
    echo >&2
  fi
done
finish "renderers"
