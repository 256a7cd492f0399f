#!/usr/bin/env bash
# A double click in Dolphin, as the keyboard gives it: Dolphin shows FILE's
# folder with FILE selected, and once its window is mapped, Return opens the
# selection as a double click does (the default application of its type).
# The window of the program that opens it (CLASS) is made WxH large, the
# program ended with this script.
#
#   kde_open.sh FILE CLASS WxH
set -u
file=$1 class=$2 size=$3
dolphin --select "$file" &
dolphin=$!
opened=
end() {
  [ -n "$opened" ] && kill "$opened" 2>/dev/null
  kill "$dolphin" 2>/dev/null
  wait
}
trap end EXIT
trap 'exit 1' TERM
# The display is this test's own: its one Dolphin.
w=$(timeout 30 xdotool search --sync --onlyvisible --class dolphin | head -1)
[ -n "$w" ] || exit 1
xdotool windowfocus --sync "$w" key Return
v=$(timeout 30 xdotool search --sync --onlyvisible --class "$class" | head -1)
[ -n "$v" ] || exit 1
opened=$(xdotool getwindowpid "$v")
echo "Dolphin opened $file in $(tr '\0' ' ' <"/proc/$opened/cmdline")"
xdotool windowsize "$v" "${size%x*}" "${size#*x}"
wait "$dolphin"
