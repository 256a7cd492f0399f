#!/usr/bin/env bash
# The desktop pieces in the desktop's own programs, from the Debian
# packages installed with dpkg in bubblewrap over temporary overlays of
# /usr, /etc and /var and a copy of dpkg's database (the machine is left as
# it was; Debian's triggers update the MIME database, the loader cache and
# the desktop entries' cache for real), each client with a fresh home and
# D-Bus session, under Xvfb:
#  - the MIME database types charts by their content, not by a name;
#  - GNOME's thumbnail factory (Nautilus's) makes each sample's thumbnail
#    as pictool draws it, refuses what is no chart, and makes or refuses
#    every hostile file within 2 s;
#  - tumbler (Thunar's) makes thumbnails through its gdk-pixbuf loader path
#    and through the .thumbnailer, and refuses 8 MiB pictures within 2 s;
#  - Eye of GNOME shows a chart as pictool draws it at its natural size
#    (found in a screenshot), gThumb and ristretto (after the magic step)
#    show one, and `gio open` opens one, in gThumb where eog is absent;
#    Open With offers each viewer once by its name; a chart named as DOS
#    named it has its type by its name alone, as gThumb's browser asks.
#
#   clients_test.sh PICTOOL PNGDIFF PNGFIND MUTANTS SAMPLES
#
# The packages are the .deb files of the folder that RORAR_DEBS names (the
# package check leaves them there); without it the test is skipped.
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  [ -n "${RORAR_DEBS:-}" ] && compgen -G "$RORAR_DEBS/*.deb" >/dev/null ||
    { echo "SKIP: RORAR_DEBS names no folder of packages"; exit 77; }
  for tool in bwrap dpkg Xvfb dbus-run-session eog gio /usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("GnomeDesktop", "3.0")' 2>/dev/null ||
    { echo "SKIP: no GnomeDesktop introspection (gir1.2-gnomedesktop-3.0)"; exit 77; }
  source "$(dirname "$0")/../../testkit/overlay.sh"
  # No PID namespace of its own: GNOME's thumbnail sandbox, nested in it,
  # fails in one.
  in_overlay -- bash "$0" --inside "$@"
  exit
fi
shift
PICTOOL=$1 PNGDIFF=$2 PNGFIND=$3 MUTANTS=$4 SAMPLES=$5
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../testkit/checks.sh"
source "$HERE/../../testkit/edge_files.sh"
PY=/usr/bin/python3
LIMIT_MS=2000

log() { printf '\n== %s\n' "$*"; }

log "the packages installed"
# GNOME's types, whatever else the machine has: KDE's image formats
# (kde5.xml) claim *.pic for image/x-hdr, which GIO then gives every file
# so named by its name (tests/desktop/identify_test.sh types files on both
# systems). Only the overlay loses it.
rm -f /usr/share/mime/packages/kde5.xml
# And not KDE's packages of ours: the Qt 5 plugin's *.pic rule stands only
# beside KDE's (tests/desktop/kde_test.sh tries them).
debs=()
for deb in "$RORAR_DEBS"/*.deb; do
  case $(basename "$deb") in
  qt5-image-formats-plugin-lotus-pic* | okular-backend-lotus-pic* | lotus-pic-kde-thumbnailer*) ;;
  *) debs+=("$deb") ;;
  esac
done
dpkg -i "${debs[@]}" >"$T/dpkg.log" 2>&1 ||
  { tail -20 "$T/dpkg.log" >&2; fail "dpkg -i"; }
[ -x /usr/bin/pictool ] || fail "no /usr/bin/pictool"

# fresh_home NAME: a home of its own for one client, with nothing in it.
fresh_home() {
  export HOME=$T/home-$1
  export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
  export XDG_DATA_HOME=$HOME/.local/share
  unset XDG_DATA_DIRS XDG_CONFIG_DIRS
  mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}
# session CMD...: CMD in a D-Bus session of its own.
session() { dbus-run-session -- "$@" 2>>"$T/sessions.log"; }

# The inputs: the samples, and files that only their name calls charts.
in=$T/in
mkdir "$in"
cp "$SAMPLES"/*.pic "$in/"
cp "$SAMPLES/bar.pic" "$in/bar-chart.dat"
cp "$SAMPLES/bar.pic" "$in/PAYROLL.PIC"
"$PICTOOL" convert "$SAMPLES/bar.pic" "$T/bar.png"
cp "$T/bar.png" "$in/png-named.pic"
printf 'Just a text file, named like a chart.\n' >"$in/text-named.pic"
head -c 3000 /dev/urandom >"$in/noise-named.pic"
# A Macintosh PICT (512 bytes of header, then its size, frame and version
# opcode) and a Radiance picture.
{ head -c 512 /dev/zero; printf '\000\000\000\000\000\000\000\100\000\100\000\021\002\377'; } \
  >"$in/pict-named.pic"
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n' >"$in/radiance-named.pic"

log "the MIME database"
fresh_home mime
for f in "$in"/*; do
  kind=$(gio info -a standard::content-type "$f" | sed -n 's/^ *standard::content-type: //p')
  case $(basename "$f") in
  PAYROLL.PIC)
    fast=$(gio info -a standard::fast-content-type "$f" | sed -n 's/^ *standard::fast-content-type: //p')
    [ "$fast" = image/x-lotus-pic ] || fail "PAYROLL.PIC is $fast by its name"
    [ "$kind" = image/x-lotus-pic ] || fail "PAYROLL.PIC is $kind" ;;
  *-named.pic) [ "$kind" != image/x-lotus-pic ] || fail "$(basename "$f") is called a chart" ;;
  *) [ "$kind" = image/x-lotus-pic ] || fail "$(basename "$f") is $kind" ;;
  esac
  echo "$(basename "$f"): $kind"
done

log "GNOME's thumbnail factory"
fresh_home factory
mkdir "$T/factory"
session "$PY" "$HERE/clients/factory.py" "$T/factory" "$in"/* >"$T/factory.log" ||
  fail "the factory's driver failed"
cat "$T/factory.log"
for s in bar pie line text; do
  grep -q "/$s.pic image/x-lotus-pic made " "$T/factory.log" || { fail "no thumbnail of $s"; continue; }
  read -r w h < <(sed -n "s|.*/$s.pic image/x-lotus-pic made \\([0-9]*\\)x\\([0-9]*\\) .*|\\1 \\2|p" "$T/factory.log")
  "$PICTOOL" convert --width "$w" "$SAMPLES/$s.pic" "$T/$s-$w.png"
  # The thumbnailer runs in GNOME's sandbox, whose fontconfig may choose
  # other faces for texts: the text sheet is allowed more.
  allowed=2
  [ "$s" = text ] && allowed=5
  "$PNGDIFF" "$T/factory/$s.pic.png" "$T/$s-$w.png" 64 "$allowed" || fail "$s's thumbnail"
done
grep -E -- '-named\.pic image/x-lotus-pic made ' "$T/factory.log" &&
  fail "a file that is no chart has a chart's thumbnail"

log "GNOME's thumbnail factory over hostile files"
h=$T/hostile
mkdir "$h"
make_edge_files "$h"
"$MUTANTS" "$h" 300 "$SAMPLES"/*.pic >/dev/null
session "$PY" "$HERE/clients/factory.py" "$T/factory" "$h"/* >"$T/hostile.log" ||
  fail "the factory's driver failed on hostile files"
awk -v limit="$LIMIT_MS" '$NF > limit { print "FAIL: " $0; bad++ }
  $NF > most { most = $NF; slowest = $1 }
  END { printf "%d files, the slowest %d ms (%s)\n", NR, most, slowest; exit bad > 0 }' \
  "$T/hostile.log" || fail "the factory took more than $LIMIT_MS ms"

log "tumbler"
for path in pixbuf thumbnailer; do
  fresh_home "tumbler-$path"
  mkdir -p "$XDG_CONFIG_HOME/tumbler"
  if [ "$path" = thumbnailer ]; then
    # The gdk-pixbuf plugin turned off: the .thumbnailer is what is left.
    sed '/^\[PixbufThumbnailer\]/,/^$/s/^Disabled=false/Disabled=true/' \
      /etc/xdg/tumbler/tumbler.rc >"$XDG_CONFIG_HOME/tumbler/tumbler.rc"
  fi
  session "$PY" "$HERE/clients/tumbler.py" normal "$in"/bar.pic "$in"/pie.pic \
    "$in"/noise-named.pic >"$T/tumbler.log" || fail "tumbler's driver failed ($path)"
  sed "s/^/$path: /" "$T/tumbler.log"
  for s in bar pie; do
    grep -q "/$s.pic image/x-lotus-pic made 128x92 " "$T/tumbler.log" ||
      fail "tumbler ($path) made no thumbnail of $s"
  done
  grep -q 'noise-named.pic .* made' "$T/tumbler.log" && fail "tumbler ($path) made one of noise"
done
# Through the loader, which runs inside tumbler's daemon, pictures of 8 MiB
# are refused within its budget, each one in a daemon of its own.
fresh_home tumbler-large
mkdir "$T/large"
"$MUTANTS" "$T/large" 0 "$SAMPLES"/*.pic >/dev/null
for f in "$T"/large/large-*.pic; do
  session "$PY" "$HERE/clients/tumbler.py" normal "$f"
done >"$T/large.log"
sed 's/^/large: /' "$T/large.log"
awk -v limit="$LIMIT_MS" '$NF > limit { print "FAIL: " $0; bad++ } END { exit bad > 0 }' \
  "$T/large.log" || fail "tumbler took more than $LIMIT_MS ms on a large picture"

log "Eye of GNOME, gThumb, ristretto and gio open"
# A screen on which the charts' natural size, 1600 pixels wide, shows whole.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$T/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$T/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$T/display")
export DISPLAY
"$PICTOOL" convert --width 1600 "$SAMPLES/bar.pic" "$T/bar-1600.png"
fresh_home eog
# Its properties pane off, so that the window holds the chart at 100%: the
# settings of a fresh home in GLib's key file.
export GSETTINGS_BACKEND=keyfile
eog_settings() {
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[org/gnome/eog/ui]\nsidebar=false\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
}
eog_settings
session bash "$HERE/clients/shown.sh" "$T/eog.png" "$T/bar-1600.png" "$PNGFIND" eog "$in/bar.pic" ||
  fail "eog does not show bar.pic as pictool draws it at 1600 pixels"
fresh_home gio-open
eog_settings
session bash "$HERE/clients/shown.sh" "$T/gio.png" "$T/bar-1600.png" "$PNGFIND" gio open "$in/bar.pic" ||
  fail "gio open bar.pic shows no chart"
# Open With: the applications that GIO offers for the type (Nautilus's
# list, and Thunar's, which asks GIO for them), each once under its own
# name, on GNOME and on XFCE.
for desktop in GNOME XFCE; do
  names=$(XDG_CURRENT_DESKTOP=$desktop "$PY" -c 'from gi.repository import Gio
for a in Gio.AppInfo.get_all_for_type("image/x-lotus-pic"):
    print(a.get_name())')
  echo "Open With on $desktop: $(echo $names)"
  for want in "Image Viewer" gThumb; do
    grep -qx "$want" <<<"$names" || fail "Open With on $desktop lacks $want"
  done
  [ -z "$(sort <<<"$names" | uniq -d)" ] || fail "Open With on $desktop names one twice"
done
if command -v gthumb >/dev/null; then
  fresh_home gthumb
  session bash "$HERE/clients/shown.sh" "$T/gthumb.png" bars "$PNGFIND" gthumb "$in/bar.pic" ||
    fail "gThumb does not show bar.pic"
  # Its browser with its default settings lists media files by their type
  # from the name alone: a folder holding a chart as DOS named it shows it,
  # where the same chart named .dat leaves the folder empty ("No file").
  for name in PAYROLL.PIC payroll.dat; do
    fresh_home "gthumb-$name"
    mkdir -p "$T/browse-$name/charts"
    cp "$SAMPLES/bar.pic" "$T/browse-$name/charts/$name"
    session bash "$HERE/clients/shown.sh" "$T/browser-$name.png" settled "$PNGFIND" \
      gthumb "$T/browse-$name/charts" || fail "gThumb's browser did not settle on $name"
  done
  # The folder's view, right of the sidebar: the same when nothing is listed.
  "$PY" - "$T/browser-PAYROLL.PIC.png" "$T/browser-payroll.dat.png" <<'PY' ||
import sys
from gi.repository import GdkPixbuf
a, b = (GdkPixbuf.Pixbuf.new_from_file(f) for f in sys.argv[1:3])
def area(p):
    n, s, d = p.get_n_channels(), p.get_rowstride(), p.get_pixels()
    return [d[y * s + 420 * n:y * s + 1200 * n] for y in range(100, 500)]
differ = sum(x != y for x, y in zip(area(a), area(b)))
print("gThumb's browser: %d rows of the folder's view differ" % differ)
sys.exit(0 if differ > 20 else 1)
PY
    fail "gThumb's browser shows no file for PAYROLL.PIC"
else
  echo "gThumb: left out, not installed"
fi
if command -v ristretto >/dev/null; then
  # ristretto asks libmagic, which knows charts after the one step that
  # lotus-pic-mime's description gives.
  fresh_home ristretto
  cat /usr/share/rorar_udi/magic/lotus-pic.magic >>"$HOME/.magic"
  session bash "$HERE/clients/shown.sh" "$T/ristretto.png" bars "$PNGFIND" ristretto "$in/bar.pic" ||
    fail "ristretto does not show bar.pic after the magic step"
else
  echo "ristretto: left out, not installed"
fi
# A double click where eog is absent opens the chart in gThumb.
if command -v gthumb >/dev/null; then
  rm -f /usr/bin/eog /usr/share/applications/org.gnome.eog.desktop
  update-desktop-database -q /usr/share/applications
  fresh_home gio-open-no-eog
  session bash "$HERE/clients/shown.sh" "$T/gio-no-eog.png" bars "$PNGFIND" gio open "$in/bar.pic" ||
    fail "gio open bar.pic shows no chart where eog is absent"
fi
kill "$xvfb" 2>/dev/null
if [ "${failures:-0}" != 0 ]; then
  { echo "what the sessions wrote:"; cat "$T/sessions.log"; } >&2
  # The screens, to look at.
  [ -z "${RORAR_KEEP_SCREENS:-}" ] || cp "$T"/*.png "$T"/*.log "$RORAR_KEEP_SCREENS/" 2>/dev/null
fi
finish "the desktop's own programs"
