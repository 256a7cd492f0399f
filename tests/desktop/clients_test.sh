#!/usr/bin/env bash
# The desktop pieces in the desktop's own programs, installed under /usr as
# a package puts them: in a bubblewrap overlay of /usr (the real /usr is
# left alone), the loader cache and the MIME database updated as Debian's
# triggers do, each client with a fresh home and D-Bus session, under Xvfb:
#  - the MIME database types charts by their content, not by a name;
#  - GNOME's thumbnail factory (Nautilus's) makes each sample's thumbnail
#    as pictool draws it, refuses noise, and makes or refuses every hostile
#    file within 2 s;
#  - tumbler (Thunar's) makes thumbnails through its gdk-pixbuf loader path
#    and through the .thumbnailer;
#  - Eye of GNOME shows a chart as pictool draws it (found in a screenshot),
#    and `gio open` opens one.
#
#   clients_test.sh INSTALL PICTOOL PNGDIFF PNGFIND MUTANTS SAMPLES
#
# INSTALL is a folder of .deb files, or a build tree configured with the
# prefix /usr.
set -uo pipefail
if [ "${1:-}" != --inside ]; then
  for tool in bwrap Xvfb dbus-run-session eog gio /usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
  done
  /usr/bin/python3 -c 'import gi; gi.require_version("GnomeDesktop", "3.0")' 2>/dev/null ||
    { echo "SKIP: no GnomeDesktop introspection (gir1.2-gnomedesktop-3.0)"; exit 77; }
  exec bwrap --dev-bind / / --overlay-src /usr --tmp-overlay /usr -- \
    bash "$0" --inside "$@"
fi
shift
INSTALL=$1 PICTOOL=$2 PNGDIFF=$3 PNGFIND=$4 MUTANTS=$5 SAMPLES=$6
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../testkit/checks.sh"
source "$HERE/../../testkit/edge_files.sh"
PY=/usr/bin/python3
LIMIT_MS=2000

log() { printf '\n== %s\n' "$*"; }

log "installed under /usr"
if [ -f "$INSTALL/CMakeCache.txt" ]; then
  cmake --install "$INSTALL" >/dev/null || fail "cmake --install"
else
  for deb in "$INSTALL"/*.deb; do
    dpkg-deb -x "$deb" / || fail "unpacking $deb"
  done
fi
# What the triggers of shared-mime-info and gdk-pixbuf do.
update-mime-database /usr/share/mime || fail "update-mime-database"
/usr/lib/x86_64-linux-gnu/gdk-pixbuf-2.0/gdk-pixbuf-query-loaders --update-cache ||
  fail "gdk-pixbuf-query-loaders"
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
grep -E -- '-named\.pic .* made ' "$T/factory.log" && fail "a thumbnail of a file that is no chart"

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

log "Eye of GNOME and gio open"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$T/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$T/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$T/display")
export DISPLAY
fresh_home eog
session bash "$HERE/clients/shown.sh" "$T/eog.png" "$T/bar.png" "$PNGFIND" eog "$in/bar.pic" ||
  fail "eog does not show bar.pic as pictool draws it"
fresh_home gio-open
session bash "$HERE/clients/shown.sh" "$T/gio.png" "$T/bar.png" "$PNGFIND" gio open "$in/bar.pic" ||
  fail "gio open bar.pic shows no chart"
kill "$xvfb" 2>/dev/null
[ "${failures:-0}" = 0 ] || { echo "what the sessions wrote:"; cat "$T/sessions.log"; } >&2
finish "the desktop's own programs"
