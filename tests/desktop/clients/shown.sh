#!/usr/bin/env bash
# Starts CMD on $DISPLAY, takes screenshots into SHOT.png until IMAGE.png
# shows in one (at most 10 s), then ends CMD and what it started. Exits 0
# when the image showed.
#
#   shown.sh SHOT.png IMAGE.png PNGFIND CMD...
set -u
shot=$1 image=$2 pngfind=$3
shift 3
"$@" >/dev/null 2>&1 &
started=$!
status=1
for _ in $(seq 20); do
  sleep 0.5
  /usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot" &&
    "$pngfind" "$shot" "$image" >/dev/null && { status=0; break; }
done
# gio open hands the file to the viewer and leaves; the viewer goes too.
pkill -P "$started" 2>/dev/null
kill "$started" 2>/dev/null
pkill -x eog 2>/dev/null
pkill -x gthumb 2>/dev/null
wait
exit "$status"
