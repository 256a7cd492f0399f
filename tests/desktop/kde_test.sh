#!/usr/bin/env bash
# KDE's programs on the Debian packages, installed with dpkg in bubblewrap
# over temporary overlays of /usr, /etc and /var and a copy of dpkg's
# database, in a PID namespace of its own (what the programs start ends
# with it; the machine is left as it was), each program with a fresh home
# and D-Bus session, under Xvfb:
#  - QImageReader, Qt 5 and Qt 6, over the samples, the real charts, the
#    look-alikes and the hostile files (tests/desktop/qt/qt_plugin_test.sh)
#    with the installed plugins, and Qt's MIME types with KDE's *.pic rules beside
#    ours: PAYROLL.PIC and payroll.pic are charts, a PNG, text or Radiance
#    picture named .pic is not;
#  - Dolphin makes the thumbnails of charts under any name, found in its
#    thumbnail cache and equal to pictool's PNG at that size, and none of
#    text named .pic; Return on a selected chart (a double click) opens it
#    in the viewer that the association list names first of those
#    installed (Eye of GNOME where it is there, else Gwenview);
#  - Gwenview browses the folder and makes the charts' thumbnails;
#    Gwenview and Okular show bar.pic, found pixel for pixel in a
#    screenshot.
#
#   kde_test.sh PICTOOL PNGDIFF PNGFIND MUTANTS SAMPLES REAL_CHARTS CHECK5 CHECK6
#
# CHECKn is qimage_check for Qt n. The packages are the .deb files of the
# folder that RORAR_DEBS names; without it the test is skipped.
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  [ -n "${RORAR_DEBS:-}" ] && compgen -G "$RORAR_DEBS/*.deb" >/dev/null ||
    { echo "SKIP: RORAR_DEBS names no folder of packages"; exit 77; }
  for tool in bwrap dpkg Xvfb dbus-run-session dolphin gwenview okular xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
  done
  [ -e /usr/lib/x86_64-linux-gnu/qt5/plugins/kf5/thumbcreator/imagethumbnail.so ] ||
    { echo "SKIP: no KDE image thumbnailer (kio-extras)"; exit 77; }
  source "$(dirname "$0")/../../testkit/overlay.sh"
  # A PID namespace of its own: what the programs start ends with it.
  in_overlay --unshare-pid --proc /proc -- bash "$0" --inside "$@"
  exit
fi
shift
PICTOOL=$1 PNGDIFF=$2 PNGFIND=$3 MUTANTS=$4 SAMPLES=$5 REAL=$6 CHECK5=$7 CHECK6=$8
HERE=$(cd "$(dirname "$0")" && pwd)
CLIENTS=$HERE/clients
source "$HERE/../../testkit/checks.sh"
# Time enough on a loaded machine of two cores; each wait ends as soon as
# what it waits for is there.
WAIT=60

log() { printf '\n== %s\n' "$*"; }

log "the packages installed"
dpkg -i "$RORAR_DEBS"/*.deb >"$T/dpkg.log" 2>&1 ||
  { tail -20 "$T/dpkg.log" >&2; fail "dpkg -i"; }

# fresh_home NAME: a home of its own for one program, with nothing in it.
fresh_home() {
  export HOME=$T/home-$1
  export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
  export XDG_DATA_HOME=$HOME/.local/share XDG_RUNTIME_DIR=$HOME/run
  unset XDG_DATA_DIRS XDG_CONFIG_DIRS
  mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
# session CMD...: CMD in a D-Bus session of its own.
export RORAR_CLIENT_LOG=$T/clients.log
session() { dbus-run-session -- "$@" 2>>"$T/sessions.log"; }

log "QImageReader with the installed plugins"
fresh_home qimage
bash "$HERE/qt/qt_plugin_test.sh" "$PICTOOL" "$PNGDIFF" "$MUTANTS" "$SAMPLES" "$REAL" \
  "$CHECK5" - "$CHECK6" - || fail "QImageReader with the installed plugins"

# The inputs: charts under DOS's name and today's, and files that only
# their name calls charts.
in=$T/in
mkdir "$in" "$T/want"
cp "$SAMPLES"/*.pic "$in/"
cp "$SAMPLES/bar.pic" "$in/PAYROLL.PIC"
cp "$SAMPLES/pie.pic" "$in/payroll.pic"
"$PICTOOL" convert "$SAMPLES/bar.pic" "$T/bar.png"
cp "$T/bar.png" "$in/png-named.pic"
printf 'Just a text file, named like a chart.\n' >"$in/text-named.pic"
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n' >"$in/radiance-named.pic"

log "Qt's MIME types with KDE's"
"$CHECK5" --by device "$T" "$in"/* >"$T/mime.log" 2>/dev/null
while read -r name want; do
  got=$(sed -n "s/^$name .* mime=\\([^ ]*\\) .*/\\1/p" "$T/mime.log")
  echo "$name: $got"
  if [[ $want == '!'* ]]; then
    [ "$got" != "${want#!}" ] || fail "Qt types $name as $got"
  else
    [ "$got" = "$want" ] || fail "Qt types $name as '$got', not $want"
  fi
done <<CASES
PAYROLL.PIC image/x-lotus-pic
payroll.pic image/x-lotus-pic
bar.pic image/x-lotus-pic
png-named.pic !image/x-lotus-pic
text-named.pic !image/x-lotus-pic
radiance-named.pic image/x-hdr
CASES

# 96 dpi exactly (1920 pixels are 508 mm): Qt and Okular scale by the
# screen's resolution against 96.
Xvfb -displayfd 3 -screen 0 1920x1440x24 -dpi 96 -nolisten tcp 3>"$T/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$T/display")
export DISPLAY

log "Dolphin's thumbnails"
fresh_home dolphin
charts=(bar.pic pie.pic line.pic text.pic PAYROLL.PIC payroll.pic)
session bash "$CLIENTS/kde_thumbnails.sh" "$T/dolphin.png" "$WAIT" dolphin "$in" \
  "${charts[@]/#/$in/}" >"$T/thumbnails.log"
cat "$T/thumbnails.log"
while read -r path thumb; do
  name=$(basename "$path")
  [ "$thumb" != none ] || { fail "Dolphin made no thumbnail of $name"; continue; }
  w=$(file -b "$thumb" | sed -n 's/.*, \([0-9]*\) x [0-9]*,.*/\1/p')
  "$PICTOOL" convert --width "$w" "$path" "$T/want/$name-$w.png" 2>/dev/null
  # KIO scales the image that the plugin draws down to the thumbnail's size.
  "$PNGDIFF" "$thumb" "$T/want/$name-$w.png" 0 0 || fail "Dolphin's thumbnail of $name"
done <"$T/thumbnails.log"
text_thumb=$XDG_CACHE_HOME/thumbnails/normal/$(printf 'file://%s' "$in/text-named.pic" | md5sum | cut -d' ' -f1).png
[ ! -e "$text_thumb" ] || fail "Dolphin made a thumbnail of text named .pic"
[ -z "${RORAR_KEEP_SCREENS:-}" ] || cp "$T/dolphin.png" "$RORAR_KEEP_SCREENS/"

log "a double click in Dolphin"
fresh_home dolphin-open
session bash "$CLIENTS/kde_open.sh" "$in/bar.pic" 'gwenview|eog' >"$T/open.log" ||
  fail "Return on bar.pic in Dolphin does not open it in an image viewer"
cat "$T/open.log"

log "Gwenview and Okular"
# Gwenview browses the folder: it lists the charts and makes their
# thumbnails, in the same cache.
fresh_home gwenview-browse
session bash "$CLIENTS/kde_thumbnails.sh" "$T/gwenview-browse.png" "$WAIT" gwenview "$in" \
  "${charts[@]/#/$in/}" >"$T/browse.log" || fail "Gwenview's browser made no thumbnail of some charts"
sed 's/^/Gwenview: /' "$T/browse.log"
fresh_home gwenview
session bash "$CLIENTS/until_shown.sh" --resize 1500x1100 "$T/gwenview.png" "$T/bar.png" \
  "$PNGFIND" "$WAIT" gwenview "$in/bar.pic" || fail "Gwenview does not show bar.pic"
fresh_home okular
# At 100%, the page in pixels as the backend gives it.
printf '[Zoom]\nZoomMode=0\n' >"$XDG_CONFIG_HOME/okularpartrc"
session bash "$CLIENTS/until_shown.sh" --resize 1500x1100 "$T/okular.png" "$T/bar.png" \
  "$PNGFIND" "$WAIT" okular "$in/bar.pic" || fail "Okular does not show bar.pic"
kill "$xvfb" 2>/dev/null
if [ "${failures:-0}" != 0 ]; then
  { echo "what the programs wrote:"; grep -v -e udisks -e "D-Bus server" "$T/clients.log" | tail -40; } >&2
  [ -z "${RORAR_KEEP_SCREENS:-}" ] || cp "$T"/*.png "$RORAR_KEEP_SCREENS/" 2>/dev/null
fi
finish "KDE's programs"
