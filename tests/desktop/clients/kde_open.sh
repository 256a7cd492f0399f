#!/usr/bin/env bash
# A double click in Dolphin, as the keyboard gives it: Dolphin shows FILE's
# folder with FILE selected, and once its window is mapped, Return opens the
# selection as a double click does (the default application of its type).
# Exits 0 when a program of CLASS (a regular expression) has opened FILE:
# started with it, its window titled with its name. What it started ends
# with this script.
#
#   kde_open.sh FILE CLASS
set -u
file=$1 class=$2
dolphin --select "$file" &
dolphin=$!
opened=()
end() {
  [ ${#opened[@]} -gt 0 ] && kill "${opened[@]}" 2>/dev/null
  kill "$dolphin" 2>/dev/null
  wait
}
trap end EXIT
trap 'exit 1' TERM
# The display is this test's own: its one Dolphin.
w=$(timeout 60 xdotool search --sync --onlyvisible --class dolphin | head -1)
[ -n "$w" ] || exit 1
# Dolphin selects FILE once it has read the folder, after its window shows:
# Return until the program opens, for a minute at most.
v=
for _ in $(seq 20); do
  xdotool windowfocus --sync "$w" key Return
  v=$(timeout 3 xdotool search --sync --onlyvisible --class "$class" | head -1)
  [ -n "$v" ] && break
done
[ -n "$v" ] || exit 1
for x in $(xdotool search --class "$class"); do
  opened+=("$(xdotool getwindowpid "$x" 2>/dev/null)")
done
program=$(tr '\0' ' ' <"/proc/$(xdotool getwindowpid "$v")/cmdline")
echo "Dolphin opened $file in $program"
[[ $program == *"$file"* ]] || exit 1
# Its window, titled with the file's name, once it has read it.
for _ in $(seq 100); do
  [[ $(xdotool getwindowname "$v") == *"$(basename "$file")"* ]] && exit 0
  sleep 0.3
done
exit 1
