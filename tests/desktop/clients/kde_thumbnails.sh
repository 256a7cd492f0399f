#!/usr/bin/env bash
# Opens FOLDER in PROGRAM (dolphin, gwenview) on $DISPLAY, in a process
# group of its own, and waits until the thumbnail cache ($XDG_CACHE_HOME/thumbnails/normal) holds
# a thumbnail of each FILE, named as freedesktop's cache names it (the MD5
# of the file's URI), or SECONDS pass; a screenshot of the screen goes to
# SHOT.png. Prints each FILE with its thumbnail's path, or "none". Exits 0
# when every FILE has one.
#
#   kde_thumbnails.sh SHOT.png SECONDS PROGRAM FOLDER FILE...
set -u
shot=$1 seconds=$2 program=$3 folder=$4
shift 4
cache=$XDG_CACHE_HOME/thumbnails/normal
setsid "$program" "$folder" >>"${RORAR_CLIENT_LOG:-/dev/null}" 2>&1 &
group=$!
thumb() { echo "$cache/$(printf 'file://%s' "$1" | md5sum | cut -d' ' -f1).png"; }
deadline=$((SECONDS + seconds))
status=1
while [ "$SECONDS" -lt "$deadline" ]; do
  missing=0
  for f in "$@"; do [ -s "$(thumb "$f")" ] || missing=1; done
  [ "$missing" = 0 ] && { status=0; break; }
  sleep 0.3
done
/usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot" 2>/dev/null
kill -- -"$group" 2>/dev/null
wait "$group" 2>/dev/null
for f in "$@"; do
  t=$(thumb "$f")
  if [ -s "$t" ]; then echo "$f $t"; else echo "$f none"; fi
done
exit "$status"
