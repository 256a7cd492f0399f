#!/usr/bin/env bash
# The identification files as a system uses them. The MIME package, installed
# from the build tree, is compiled by update-mime-database together with
# shared-mime-info's own definitions into a fresh data folder, once as on
# GNOME and once with KDE's types beside, and files are typed through GIO
# (by content and by name alone), xdg-mime and Qt under a fresh HOME with
# nothing of the machine's environment. A chart is known by its content,
# and by the name DOS gave it (PAYROLL.PIC) to a client that looks at names
# alone; files of other formats named .pic keep their types, a chart named
# .dat is one. The magic fragment is handed to file(1) with -m.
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
# The package declares one type, and one name: *.PIC in capitals.
[ "$(grep -c '<mime-type ' "$PACKAGE")" = 1 ] || fail "the package declares other types"
[ "$(grep -c '<glob' "$PACKAGE")" = 1 ] || fail "the package declares other names"
# Two systems: GNOME's, shared-mime-info alone; and KDE's, where the image
# formats of KDE Frameworks (kde5.xml) claim *.pic for image/x-hdr.
KDE5=/usr/share/mime/packages/kde5.xml
for system in gnome kde; do
  mkdir -p "$T/$system/mime/packages"
  cp "$SHARED_MIME_INFO" "$PACKAGE" "$T/$system/mime/packages/"
done
if [ -f "$KDE5" ] && grep -q 'pattern="\*\.pic"' "$KDE5"; then
  cp "$KDE5" "$T/kde/mime/packages/"
else
  echo "KDE's types: left out, no $KDE5 claiming *.pic (libkf5coreaddons-data)"
  rm -rf "$T/kde"
fi
for system in gnome kde; do
  [ -d "$T/$system" ] || continue
  XDG_DATA_DIRS=$T/$system update-mime-database "$T/$system/mime" ||
    fail "update-mime-database refused the package"
done
mkdir -p "$T/home" "$T/data-home"

mkdir "$T/f"
cp "$SAMPLES/bar.pic" "$T/f/chart.pic"
cp "$SAMPLES/bar.pic" "$T/f/PAYROLL.PIC"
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

# The clients: GIO with the content (file managers, eog) and by the name
# alone (GIO's fast content type, which gThumb's browser shows by
# default), xdg-mime (which asks File::MimeInfo's mimetype where it finds
# no desktop it knows), and Qt's QMimeDatabase (KDE's programs) where
# PyQt5 is there.
qt=1
/usr/bin/python3 -c 'from PyQt5.QtCore import QMimeDatabase' 2>/dev/null ||
  { qt=0; echo "Qt's types: left out, no PyQt5 (python3-pyqt5)"; }
clean_env() {
  env -i "PATH=$PATH" "HOME=$T/home" "XDG_DATA_HOME=$T/data-home" \
    "XDG_DATA_DIRS=$T/$1" "XDG_CONFIG_HOME=$T/home/.config" "XDG_CONFIG_DIRS=$T/home" \
    QT_QPA_PLATFORM=offscreen "${@:2}"
}
type_by() {
  case $1 in
  gio | fast)
    clean_env "$2" gio info -a standard::content-type,standard::fast-content-type "$3" 2>/dev/null |
      sed -n "s/^ *standard::$([ "$1" = fast ] && echo fast-)content-type: //p" ;;
  xdg-mime) clean_env "$2" xdg-mime query filetype "$3" 2>/dev/null ;;
  qt)
    clean_env "$2" /usr/bin/python3 -c 'import sys
from PyQt5.QtCore import QMimeDatabase
print(QMimeDatabase().mimeTypeForFile(sys.argv[1]).name())' "$3" 2>/dev/null ;;
  esac
}
# SYSTEM CLIENTS NAME TYPE, or !TYPE for a type that the file must not be
# given. On KDE's system the types that its *.pic rule gives stand.
while read -r system clients name want; do
  [ -d "$T/$system" ] || continue
  for client in ${clients//,/ }; do
    [ "$client" = qt ] && [ "$qt" = 0 ] && continue
    got=$(type_by "$client" "$system" "$T/f/$name")
    if [ "${want#!}" != "$want" ]; then
      if [ -z "$got" ] || [ "$got" = "${want#!}" ]; then
        fail "$system $client: $name is '$got'"
      fi
    else
      [ "$got" = "$want" ] || fail "$system $client: $name is '$got', not $want"
    fi
  done
done <<CASES
gnome gio,fast,xdg-mime,qt PAYROLL.PIC image/x-lotus-pic
gnome gio,xdg-mime,qt chart.pic image/x-lotus-pic
gnome gio,xdg-mime,qt chart.dat image/x-lotus-pic
gnome gio,xdg-mime header-only.dat image/x-lotus-pic
gnome gio,xdg-mime short-header.pic !image/x-lotus-pic
gnome gio,xdg-mime,qt png.pic image/png
gnome fast png.pic !image/x-lotus-pic
gnome gio,xdg-mime,qt text.pic text/plain
gnome gio,xdg-mime,qt noise.pic !image/x-lotus-pic
gnome gio,xdg-mime,qt radiance.pic !image/x-lotus-pic
gnome gio,xdg-mime,qt pict.pic image/x-pict
kde gio,xdg-mime PAYROLL.PIC image/x-lotus-pic
kde gio,xdg-mime,qt chart.dat image/x-lotus-pic
kde gio,fast,xdg-mime,qt png.pic image/x-hdr
kde gio,fast,xdg-mime,qt radiance.pic image/x-hdr
kde gio,fast,xdg-mime,qt pict.pic image/x-hdr
kde gio,fast,xdg-mime,qt text.pic image/x-hdr
CASES

# The type's name in the languages that shared-mime-info names its image
# types in, as the database has it and as GIO gives it to a file manager.
for lang in de es fr it ja nl pl pt pt_BR zh_CN zh_TW; do
  grep -q "<comment xml:lang=\"$lang\">" "$T/gnome/mime/image/x-lotus-pic.xml" ||
    fail "the type has no name in $lang"
done
if /usr/bin/python3 -c 'import gi; from gi.repository import Gio' 2>/dev/null; then
  while read -r lang name; do
    got=$(clean_env gnome LANGUAGE="$lang" LC_ALL=C.UTF-8 /usr/bin/python3 -c \
      'from gi.repository import Gio; print(Gio.content_type_get_description("image/x-lotus-pic"))')
    [ "$got" = "$name" ] || fail "GIO names the type '$got' in $lang, not '$name'"
  done <<CASES
de Lotus-1-2-3-Diagramm
fr graphique Lotus 1-2-3
ja Lotus 1-2-3 グラフ
en Lotus 1-2-3 chart
CASES
fi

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
