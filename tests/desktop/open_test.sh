#!/usr/bin/env bash
# Opening a chart as a file manager's double click does: `gio open` under
# Xvfb, in a D-Bus session of its own and a fresh HOME, must start Eye of
# GNOME with the chart, through eog's own entry, which the association that
# comes with the loader (mimeapps.list) names for the chart type, and eog
# must show it. The applications offered for the type (Open With) are each
# there once, under their own names.
#   open_test.sh BUILD_DIR SAMPLES_DIR   the build's desktop pieces, installed
#                                        into a scratch prefix
#   open_test.sh --installed SAMPLES_DIR what is installed in /usr
# RORAR_OPEN_SCREENSHOT=FILE.xwd keeps the last screenshot, to look at.
set -uo pipefail
MODE=$1
SAMPLES=$2
for tool in Xvfb dbus-run-session gio eog xwininfo xwd python3 update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
source "$(dirname "$0")/../../testkit/checks.sh"

mkdir -p "$T/home" "$T/run" "$T/data"
chmod 700 "$T/run"
data_dirs=/usr/share
if [ "$MODE" != --installed ]; then
  # The MIME type, the loader and the entry from the build, installed as
  # cmake --install puts them, with the caches that Debian's triggers make
  # in /usr: the MIME database, GLib's index of the entries' types and
  # gdk-pixbuf's loader cache, here of the system's loaders and this one.
  cmake --install "$MODE" --prefix "$T/prefix" >/dev/null ||
    { echo "FAIL: cmake --install" >&2; exit 1; }
  module=$(find "$T/prefix" -name libpixbufloader-pic.so)
  [ -n "$module" ] || { echo "SKIP: the build has no gdk-pixbuf loader"; exit 77; }
  query=$(pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0)
  moduledir=$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)
  "$query" "$moduledir"/*.so "$module" >"$T/loaders.cache" 2>/dev/null
  export GDK_PIXBUF_MODULE_FILE=$T/loaders.cache
  update-mime-database "$T/prefix/share/mime" 2>/dev/null
  update-desktop-database "$T/prefix/share/applications"
  data_dirs=$T/prefix/share:/usr/share
fi
cp "$SAMPLES/bar.pic" "$T/data/bar.pic"
chart=$T/data/bar.pic

export HOME=$T/home XDG_DATA_HOME=$T/home/.local/share XDG_CONFIG_HOME=$T/home/.config
export XDG_CACHE_HOME=$T/home/.cache XDG_RUNTIME_DIR=$T/run XDG_DATA_DIRS=$data_dirs
export XDG_CONFIG_DIRS=$T/home/.config NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION DBUS_SESSION_BUS_ADDRESS

gio mime image/x-lotus-pic >"$T/apps.txt" 2>&1
default=$(head -1 "$T/apps.txt")
[[ $default == *": org.gnome.eog.desktop" ]] || fail "the chart type's default application: $default"
# The name of each registered application, from its entry.
sed -n '/^Registered applications:/,/^[^\t]/s/^\t//p' "$T/apps.txt" | while read -r id; do
  for dir in ${XDG_DATA_DIRS//:/ }; do
    [ -f "$dir/applications/$id" ] || continue
    sed -n '/^\[Desktop Entry\]/,/^\[/s/^Name=//p' "$dir/applications/$id" | head -1
    break
  done
done >"$T/names.txt"
grep -qx 'Image Viewer' "$T/names.txt" || fail "eog is not offered for charts: $(cat "$T/apps.txt")"
[ -z "$(sort "$T/names.txt" | uniq -d)" ] || fail "Open With names one twice: $(sort "$T/names.txt" | uniq -d)"

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$T/display" 2>"$T/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$T/display" ] && break
  sleep 0.1
done
[ -s "$T/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$T/xvfb.log")" >&2; kill "$xvfb"; exit 1; }
display=$(cat "$T/display")
export DISPLAY=:$display

# bar_pixels XWD: how many pixels of the screenshot have each bar's colour
# of the bar chart sample, the least of the four.
bar_pixels() {
  python3 - "$1" <<'EOF2'
import collections, struct, sys
data = open(sys.argv[1], "rb").read()
head = struct.unpack(">25I", data[:100])
size, order, step, line = head[0], head[7], head[11] // 8, head[12]
width, height, ncolours = head[4], head[5], head[19]
image = data[size + 12 * ncolours:]
counts = collections.Counter()
for y in range(height):
    row = image[y * line:y * line + width * step]
    counts.update(row[x:x + step] for x in range(0, len(row), step))
colours = collections.Counter()
for pixel, n in counts.items():
    colours[int.from_bytes(pixel, "little" if order == 0 else "big") & 0xFFFFFF] += n
print(min(colours[c] for c in (0x0000AA, 0xAA0000, 0x00AA00, 0xAA00AA)))
EOF2
}
export -f bar_pixels

# In the session: gio open, then the eog process whose arguments name the
# chart, its window titled with the chart's name, and the chart's bars on
# the screen; eog is ended by its process id.
session() {
  local chart=$1 pid="" args started="" title="" bars=0
  gio open "$chart" || { echo "gio open failed"; return 1; }
  for _ in $(seq 200); do
    for p in /proc/[0-9]*; do
      args=$(tr '\0' ' ' 2>/dev/null <"$p/cmdline") || continue
      case $args in eog\ *"$chart"* | */eog\ *"$chart"*)
        pid=${p#/proc/}
        started=$args
        ;;
      esac
    done
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "no eog started with $chart"; return 1; }
  for _ in $(seq 100); do
    title=$(xwininfo -root -tree | grep -o '"bar.pic[^"]*"' | head -1)
    if [ -n "$title" ]; then
      xwd -root -silent >"$SHOT"
      bars=$(bar_pixels "$SHOT")
      [ "$bars" -ge 100 ] && break
    fi
    sleep 0.2
  done
  kill "$pid"
  [ -n "$title" ] || { echo "eog ($started) showed no window for the chart"; return 1; }
  [ "$bars" -ge 100 ] || { echo "eog ($started) did not draw the chart"; return 1; }
  echo "eog $pid: $started, window $title, $bars pixels of each bar"
}
export -f session
export SHOT=${RORAR_OPEN_SCREENSHOT:-$T/screenshot.xwd}

# shellcheck disable=SC2016 # $1 is the inner shell's
if ! dbus-run-session -- bash -c 'session "$1"' _ "$chart" >"$T/session.log" 2>"$T/session.err"; then
  fail "$(cat "$T/session.log") $(grep -v '^$' "$T/session.err" | head -5)"
else
  cat "$T/session.log"
fi
kill "$xvfb"
wait "$xvfb" 2>/dev/null
finish "gio open starts eog with the chart"
