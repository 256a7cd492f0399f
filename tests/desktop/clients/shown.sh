#!/usr/bin/env bash
# Starts CMD on $DISPLAY and takes screenshots into SHOT.png until IMAGE.png
# shows in one (IMAGE "bars": until the four bar colours of the bar chart
# sample cover 50 pixels each, as a chart shown at any scale does; "settled":
# until a window has drawn and two screenshots a second apart are the same,
# 3 s after the start),
# retrying until the deadline: 20 s, times the machine's load
# per core when it is above one (RORAR_DEADLINE_SCALE sets the factor), so
# that a loaded machine is given the time it needs. Then ends what CMD
# started, and only that: every process whose environment carries this
# run's tag, by its process id (gio open hands the file to a viewer and
# leaves; the viewer carries the tag on). Exits 0 when the image showed.
#
#   shown.sh SHOT.png IMAGE.png PNGFIND CMD...
set -u
shot=$1 image=$2 pngfind=$3
shift 3
scale=${RORAR_DEADLINE_SCALE:-$(awk -v cores="$(nproc)" '{ s = $1 / cores; print (s > 1 ? int(s + 0.999) : 1) }' /proc/loadavg)}
deadline=$((SECONDS + 20 * scale))
tag=shown-$$-$RANDOM
export RORAR_SHOWN_TAG=$tag
"$@" >"${shot%.png}.log" 2>&1 &
unset RORAR_SHOWN_TAG
status=1
while [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.3
  if [ "$image" = settled ]; then
    sleep 0.7
    drawn=$(/usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot.next" drawn 2>/dev/null) ||
      continue
    if [ "$SECONDS" -ge "$((deadline - 20 * scale + 3))" ] && [ "${drawn:-0}" -ge 1000 ] &&
      cmp -s "$shot" "$shot.next"; then
      status=0
      rm -f "$shot.next"
      break
    fi
    mv "$shot.next" "$shot"
  elif [ "$image" = bars ]; then
    bars=$(/usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot" bars 2>/dev/null)
    [ "${bars:-0}" -ge 50 ] && { status=0; break; }
  else
    /usr/bin/python3 "$(dirname "$0")/screenshot.py" "$shot" 2>/dev/null &&
      "$pngfind" "$shot" "$image" >/dev/null && { status=0; break; }
  fi
done
# ours PIDS...: the processes whose environment holds the tag.
ours() {
  local p
  for p in /proc/[0-9]*; do
    grep -qzx "RORAR_SHOWN_TAG=$tag" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
  done
}
mapfile -t pids < <(ours)
[ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null
for _ in $(seq 20); do
  mapfile -t pids < <(ours)
  [ ${#pids[@]} -eq 0 ] && break
  sleep 0.1
done
[ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null
wait
[ "$status" = 0 ] || echo "not shown within $((20 * scale)) s: $*" >&2
exit "$status"
