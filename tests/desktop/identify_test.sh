#!/usr/bin/env bash
# The identification files as a system uses them: installed from the build
# tree, compiled by update-mime-database into a fresh XDG_DATA_HOME and asked
# through GIO, and handed to file(1) with -m.
#   identify_test.sh BUILD_DIR SAMPLES_DIR
set -uo pipefail
BUILD=$1
SAMPLES=$2
for tool in update-mime-database gio file; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
source "$(dirname "$0")/../../testkit/checks.sh"

cmake --install "$BUILD" --prefix "$T/prefix" --component filetypes >/dev/null ||
  { echo "FAIL: cmake --install" >&2; exit 1; }
MAGIC=$T/prefix/share/rorar_udi/magic/lotus-pic.magic
[ -f "$T/prefix/share/mime/packages/x-lotus-pic.xml" ] || fail "MIME package not installed"
[ -f "$MAGIC" ] || fail "magic fragment not installed"
mkdir -p "$T/home/mime/packages"
cp "$T/prefix/share/mime/packages/x-lotus-pic.xml" "$T/home/mime/packages/"
update-mime-database "$T/home/mime" || fail "update-mime-database refused the package"

mkdir "$T/f"
cp "$SAMPLES/bar.pic" "$T/f/chart.pic"
cp "$SAMPLES/pie.pic" "$T/f/chart.dat"
head -c 17 "$SAMPLES/line.pic" >"$T/f/header-only.dat"
head -c 16 "$SAMPLES/line.pic" >"$T/f/short-header.dat"
# Radiance: a text header. QuickDraw PICT: 512 bytes for the application,
# the picture's size and frame, then the version 2 opcodes at offset 522.
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\001\001\001\200' >"$T/f/radiance.pic"
{ head -c 522 /dev/zero; printf '\000\021\002\377\014\000\377\376\000\000'; } >"$T/f/pict.pic"
printf 'a plain text file\n' >"$T/f/notes.dat"

type_of() {
  XDG_DATA_HOME=$T/home XDG_DATA_DIRS=/usr/share \
    gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/^ *standard::content-type: //p'
}
while read -r name want; do
  got=$(type_of "$T/f/$name")
  if [ "${want#!}" != "$want" ]; then
    [ "$got" != "${want#!}" ] || fail "$name is taken for $got"
  else
    [ "$got" = "$want" ] || fail "$name is '$got', not $want"
  fi
done <<CASES
chart.pic image/x-lotus-pic
chart.dat image/x-lotus-pic
header-only.dat image/x-lotus-pic
short-header.dat !image/x-lotus-pic
radiance.pic image/vnd.radiance
pict.pic image/x-pict
notes.dat !image/x-lotus-pic
CASES
[ "$(XDG_DATA_HOME=$T/home XDG_DATA_DIRS=/usr/share gio mime image/x-lotus-pic 2>&1 |
  grep -c .)" -gt 0 ] || fail "gio mime"

# file(1) with the fragment alone names a chart whatever its name, and
# nothing else.
for f in chart.pic chart.dat header-only.dat; do
  [ "$(file -b -m "$MAGIC" "$T/f/$f")" = "Lotus 1-2-3 chart (PIC)" ] ||
    fail "file -m: $f is $(file -b -m "$MAGIC" "$T/f/$f")"
done
[ "$(file -b --mime-type -m "$MAGIC" "$T/f/chart.dat")" = image/x-lotus-pic ] ||
  fail "file --mime-type"
head -c 4096 /dev/urandom >"$T/f/noise.pic"
for f in noise.pic short-header.dat radiance.pic pict.pic; do
  file -b -m "$MAGIC" "$T/f/$f" | grep -q Lotus && fail "file -m names $f a chart"
done

finish "file-type identification"
