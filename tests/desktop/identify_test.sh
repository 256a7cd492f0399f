#!/usr/bin/env bash
# The identification files as a system uses them. The MIME package, installed
# from the build tree, is compiled by update-mime-database together with
# shared-mime-info's own definitions into a fresh data folder, and files are
# typed through GIO and through xdg-mime (which asks File::MimeInfo's
# mimetype where it finds no desktop it knows) under a fresh HOME with
# nothing of the machine's environment. A chart is known by its content alone: files of
# other formats named .pic are not charts, a chart named .dat is one. The
# magic fragment is handed to file(1) with -m.
#   identify_test.sh BUILD_DIR SAMPLES_DIR
set -uo pipefail
BUILD=$1
SAMPLES=$2
SHARED_MIME_INFO=/usr/share/mime/packages/freedesktop.org.xml
for tool in update-mime-database gio xdg-mime mimetype file; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
[ -f "$SHARED_MIME_INFO" ] || { echo "SKIP: no $SHARED_MIME_INFO"; exit 77; }
source "$(dirname "$0")/../../testkit/checks.sh"

cmake --install "$BUILD" --prefix "$T/prefix" --component filetypes >/dev/null ||
  { echo "FAIL: cmake --install" >&2; exit 1; }
PACKAGE=$T/prefix/share/mime/packages/x-lotus-pic.xml
MAGIC=$T/prefix/share/rorar_udi/magic/lotus-pic.magic
[ -f "$PACKAGE" ] || fail "MIME package not installed"
[ -f "$MAGIC" ] || fail "magic fragment not installed"
mkdir -p "$T/data/mime/packages" "$T/home" "$T/data-home"
cp "$SHARED_MIME_INFO" "$PACKAGE" "$T/data/mime/packages/"
XDG_DATA_DIRS=$T/data update-mime-database "$T/data/mime" || fail "update-mime-database refused the package"
# The package declares one type and no file name.
[ "$(grep -c '<mime-type ' "$PACKAGE")" = 1 ] || fail "the package declares other types"
grep -q '<glob' "$PACKAGE" && fail "the package declares a file name"

mkdir "$T/f"
cp "$SAMPLES/bar.pic" "$T/f/chart.pic"
cp "$SAMPLES/pie.pic" "$T/f/chart.dat"
head -c 17 "$SAMPLES/line.pic" >"$T/f/header-only.dat"
head -c 16 "$SAMPLES/line.pic" >"$T/f/short-header.pic"
# A 1 by 1 grey PNG.
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\001\0\0\0\001\010\0\0\0\0:~\233U' >"$T/f/png.pic"
printf '\0\0\0\nIDATx\234c\370\017\0\001\001\001\0\2618\366\024\0\0\0\0IEND\256B`\202' \
  >>"$T/f/png.pic"
printf 'a plain text file\n' >"$T/f/text.pic"
# Noise that is the same on every run: a deflate stream.
gzip -9 -c "$SAMPLES/line.pic" | tail -c +11 >"$T/f/noise.pic"
# Radiance: a text header. QuickDraw PICT: 512 bytes for the application,
# the picture's size and frame, then the version 2 opcodes at offset 522.
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\001\001\001\200' >"$T/f/radiance.pic"
{ head -c 522 /dev/zero; printf '\000\021\002\377\014\000\377\376\000\000'; } >"$T/f/pict.pic"

clean_env=(env -i "PATH=$PATH" "HOME=$T/home" "XDG_DATA_HOME=$T/data-home"
  "XDG_DATA_DIRS=$T/data" "XDG_CONFIG_HOME=$T/home/.config" "XDG_CONFIG_DIRS=$T/home")
type_by_gio() {
  "${clean_env[@]}" gio info -a standard::content-type "$1" 2>/dev/null |
    sed -n 's/^ *standard::content-type: //p'
}
type_by_xdg_mime() {
  "${clean_env[@]}" xdg-mime query filetype "$1" 2>/dev/null
}
# NAME TYPE, or NAME !TYPE for a type that the file must not be given.
while read -r name want; do
  for client in gio xdg_mime; do
    got=$("type_by_$client" "$T/f/$name")
    if [ "${want#!}" != "$want" ]; then
      if [ -z "$got" ] || [ "$got" = "${want#!}" ]; then
        fail "$client: $name is '$got'"
      fi
    else
      [ "$got" = "$want" ] || fail "$client: $name is '$got', not $want"
    fi
  done
done <<CASES
chart.pic image/x-lotus-pic
chart.dat image/x-lotus-pic
header-only.dat image/x-lotus-pic
short-header.pic !image/x-lotus-pic
png.pic image/png
text.pic text/plain
noise.pic !image/x-lotus-pic
radiance.pic !image/x-lotus-pic
pict.pic image/x-pict
CASES

# file(1) with the fragment alone names a chart whatever its name, and
# nothing else.
for f in chart.pic chart.dat header-only.dat; do
  [ "$(file -b -m "$MAGIC" "$T/f/$f")" = "Lotus 1-2-3 chart (PIC)" ] ||
    fail "file -m: $f is $(file -b -m "$MAGIC" "$T/f/$f")"
done
[ "$(file -b --mime-type -m "$MAGIC" "$T/f/chart.dat")" = image/x-lotus-pic ] ||
  fail "file --mime-type"
for f in short-header.pic png.pic text.pic noise.pic radiance.pic pict.pic; do
  file -b -m "$MAGIC" "$T/f/$f" | grep -q Lotus && fail "file -m names $f a chart"
done

finish "file-type identification"
