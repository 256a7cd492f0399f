#!/usr/bin/env bash
# Starts CMD on $DISPLAY in a process group of its own, takes screenshots
# into SHOT.png until IMAGE.png shows in one, pixel for pixel, or SECONDS
# pass, then ends that group. With --resize, the first window of the
# group's program is made WxH large as soon as it is mapped (no window
# manager does it under Xvfb). Exits 0 when the image showed.
#
#   until_shown.sh [--resize WxH] SHOT.png IMAGE.png PNGFIND SECONDS CMD...
set -u
resize=
if [ "$1" = --resize ]; then resize=$2; shift 2; fi
shot=$1 image=$2 pngfind=$3 seconds=$4
shift 4
setsid "$@" >>"${RORAR_CLIENT_LOG:-/dev/null}" 2>&1 &
group=$!
status=1
deadline=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
  if [ -n "$resize" ]; then
    w=$(xdotool search --onlyvisible --pid "$group" 2>/dev/null | head -1)
    [ -n "$w" ] && xdotool windowsize "$w" "${resize%x*}" "${resize#*x}" && resize=
  fi
  /usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot" 2>/dev/null &&
    "$pngfind" "$shot" "$image" >/dev/null && { status=0; break; }
  sleep 0.3
done
kill -- -"$group" 2>/dev/null
wait "$group" 2>/dev/null
exit "$status"
