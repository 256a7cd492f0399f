#!/usr/bin/env bash
# The loader module as applications meet it: a loader cache made by
# gdk-pixbuf-query-loaders over the built module (GDK_PIXBUF_MODULE_FILE),
# the MIME package of this build compiled into a fresh XDG_DATA_HOME, since
# gdk-pixbuf chooses a loader by the content type GIO sees; then the pictures
# as gdk-pixbuf reads them against pictool's PNGs, pixel for pixel, and its
# thumbnailer.
#   pixbuf_test.sh BUILD_DIR MODULE PICTOOL PIXBUF_CHECK SAMPLES_DIR SANITIZE CC MUTANTS [timed|untimed]
set -uo pipefail
BUILD=$1 MODULE=$2 PICTOOL=$3 CHECK=$4 SAMPLES=$5 SANITIZE=$6 CC=$7 MUTANTS=$8 TIMED=${9:-timed}
# shellcheck source=testkit/pixbuf_env.sh
source "$(dirname "$0")/../../../testkit/pixbuf_env.sh"
[ -n "$QUERY" ] || { echo "SKIP: no gdk-pixbuf-query-loaders"; exit 77; }
for tool in gdk-pixbuf-thumbnailer update-mime-database; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
source "$(dirname "$0")/../../../testkit/checks.sh"

outside "$QUERY" "$MODULE" >"$T/loaders.cache" || fail "gdk-pixbuf-query-loaders failed"
grep -q '"image/x-lotus-pic"' "$T/loaders.cache" || fail "the cache lacks the MIME type"
grep -qF '" zzz z z zzzz    " 100' "$T/loaders.cache" || fail "the cache lacks the signature"
export GDK_PIXBUF_MODULE_FILE=$T/loaders.cache
cmake --install "$BUILD" --prefix "$T/prefix" --component filetypes >/dev/null ||
  fail "cmake --install"
mkdir -p "$T/home/mime/packages"
cp "$T/prefix/share/mime/packages/x-lotus-pic.xml" "$T/home/mime/packages/"
update-mime-database "$T/home/mime" || fail "update-mime-database"
export XDG_DATA_HOME=$T/home XDG_DATA_DIRS=/usr/share

mkdir "$T/in" "$T/png"
cp "$SAMPLES"/*.pic "$T/in/"
# Cut inside its drawing: what was drawn before the cut is the picture.
size=$(stat -c %s "$SAMPLES/text.pic")
head -c $((size / 2)) "$SAMPLES/text.pic" >"$T/in/cut-text.pic"
size=$(stat -c %s "$SAMPLES/pie.pic")
head -c $((size - 9)) "$SAMPLES/pie.pic" >"$T/in/cut-pie.dat"
# The signature, then noise: an early end at the first byte that is no
# opcode.
{ head -c 17 "$SAMPLES/bar.pic"; head -c 3000 /dev/urandom; } >"$T/in/noise-after.pic"

for pic in "$T"/in/*; do
  name=$(basename "$pic")
  png=$T/png/$name.png
  # The natural size: the chart frame 1600 pixels wide, sharp on today's
  # screens.
  "$PICTOOL" convert --width 1600 "$pic" "$png" 2>/dev/null || { fail "pictool convert $name"; continue; }
  "$CHECK" same "$pic" "$png" || fail "$name"
done
"$PICTOOL" convert --width 200 "$SAMPLES/bar.pic" "$T/png/bar-200.png" ||
  fail "pictool convert --width"
"$CHECK" sized "$SAMPLES/bar.pic" 200 "$T/png/bar-200.png" || fail "bar.pic at 200 wide"

# A text too large for FreeType, 32767 by 1 as an image viewer may ask for
# it: it is drawn, and the next chart of the process draws as before.
printf '\001\000\000\000\001\000\010\000\104\000\000\000\000\014\177\011\006''\254\000\144\177\132\250\000Hi\000\140' \
  >"$T/big-text.pic"
"$CHECK" after "$T/big-text.pic" 32767 1 "$SAMPLES/text.pic" "$T/png/text.pic.png" ||
  fail "text.pic after a huge text"

# A chart past the loader's budget (here 150,000 lines) is refused within
# it at an image viewer's size, with a word on pictool, and drawn as far as
# the thumbnail's budget goes at a thumbnail's.
{
  head -c 17 "$SAMPLES/bar.pic"
  for _ in $(seq 1500); do printf '\242\000\012\000\012%.0s' $(seq 100); done
  printf '\140'
} >"$T/many-lines.pic"
start=$(date +%s%N)
outside "$CHECK" verdict "$T/many-lines.pic" >"$T/many.txt"
ms=$((($(date +%s%N) - start) / 1000000))
grep -q 'convert it with pictool' "$T/many.txt" || fail "past the budget: $(cat "$T/many.txt")"
[ "$ms" -le 2000 ] || fail "the loader took $ms ms on a chart past its budget"
outside gdk-pixbuf-thumbnailer -s 128 "$T/many-lines.pic" "$T/many.png" 2>"$T/many.err" ||
  fail "no thumbnail of a chart past the budget: $(cat "$T/many.err")"

# The budget holds at every size an application asks for (the drawing at
# that size counts in it), and a thumbnail of any picture of 8 MiB costs
# at most 0.25 s of the processor: the pictures of the hostile set, whose
# objects are large at any size.
mkdir "$T/large"
"$MUTANTS" "$T/large" 0 >/dev/null || fail "pic_mutants"
TIMEFORMAT=%R/%U/%S
for side in 256 8192; do
  for f in "$T"/large/large-*.pic; do
    spent=$({ time outside gdk-pixbuf-thumbnailer -s "$side" "$f" "$T/large.png" 2>/dev/null; } 2>&1)
    IFS=/ read -r real user sys <<<"$spent"
    cpu_ms=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
    real_ms=$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')
    echo "$side px $(basename "$f"): $real_ms ms, $cpu_ms ms of the processor"
    # Measured only in a Debug, coverage or sanitized build.
    if [ "$TIMED" != timed ]; then
      :
    elif [ "$side" = 256 ]; then
      [ "$cpu_ms" -le 250 ] || fail "a thumbnail of $(basename "$f") took $cpu_ms ms of the processor"
    else
      [ "$cpu_ms" -le 1500 ] || fail "$(basename "$f") at $side px took $cpu_ms ms of the processor"
    fi
  done
done

# A chart of exactly as many objects as the budget is whole.
{
  head -c 17 "$SAMPLES/bar.pic"
  for _ in $(seq 1000); do printf '\242\000\012\000\012%.0s' $(seq 100); done
  printf '\140'
} >"$T/budget-lines.pic"
outside gdk-pixbuf-thumbnailer -s 128 "$T/budget-lines.pic" "$T/budget.png" 2>"$T/budget.err" ||
  fail "a chart of 100,000 objects: $(cat "$T/budget.err")"

# The desktop's thumbnailer: gdk-pixbuf asks for the size it wants, so
# the thumbnail is drawn at that size, not scaled down.
outside gdk-pixbuf-thumbnailer -s 128 "$SAMPLES/pie.pic" "$T/thumb.png" ||
  fail "gdk-pixbuf-thumbnailer"
"$PICTOOL" convert --width 128 "$SAMPLES/pie.pic" "$T/png/pie-128.png"
[ -s "$T/thumb.png" ] && "$CHECK" sized "$SAMPLES/pie.pic" 128 "$T/thumb.png" ||
  fail "the thumbnail"

# Installed into a prefix, the module finds the filter installed with it.
for c in Unspecified pixbuf; do
  cmake --install "$BUILD" --prefix "$T/inst" --component $c >/dev/null ||
    fail "cmake --install --component $c"
done
installed=$(grep '/libpixbufloader-pic\.so$' "$BUILD/install_manifest_pixbuf.txt")
case $installed in
  "$T"/inst/lib*/gdk-pixbuf-2.0/*/loaders/libpixbufloader-pic.so) ;;
  *) fail "installed module: '$installed'" ;;
esac
outside "$QUERY" "$installed" >"$T/installed.cache" || fail "query-loaders, installed"
GDK_PIXBUF_MODULE_FILE=$T/installed.cache outside gdk-pixbuf-thumbnailer -s 128 \
  "$SAMPLES/pie.pic" "$T/thumb-installed.png" || fail "thumbnailer, installed"
"$CHECK" sized "$SAMPLES/pie.pic" 128 "$T/thumb-installed.png" ||
  fail "the installed module's thumbnail"
# The installed module speaks the user's language: its catalogues are found
# beside it.
printf 'a plain text file\n' >"$T/not-pic.pic"
[ -n "$(find "$T/inst" -name rorar-udi.mo)" ] ||
  echo "the loader's translations: left out of this build (no msgfmt)"
[ -z "$(find "$T/inst" -name rorar-udi.mo)" ] || while read -r lang words; do
  GDK_PIXBUF_MODULE_FILE=$T/installed.cache LC_ALL=C.UTF-8 LANGUAGE=$lang \
    outside "$CHECK" verdict "$T/not-pic.pic" >"$T/verdict.txt"
  grep -qF "$words" "$T/verdict.txt" || fail "the loader in $lang: $(cat "$T/verdict.txt")"
done <<CASES
de keine Lotus-PIC-Datei
fr pas un fichier Lotus PIC
ja Lotus PIC ファイルではありません
en not a Lotus PIC file
CASES

mkdir "$T/other"
printf 'a plain text file\n' >"$T/other/notes.pic"
printf '#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\001\001\001\200' >"$T/other/radiance.pic"
cp "$T/png/bar.pic.png" "$T/other/chart.pic"
head -c 16 "$SAMPLES/line.pic" >"$T/other/short-signature.pic"
head -c 4096 /dev/urandom >"$T/other/noise.pic"
: >"$T/other/empty.pic"
for f in "$T"/other/*; do
  "$CHECK" refused "$f" || fail "$(basename "$f") is taken for a PIC file"
  [ "$(basename "$f")" = empty.pic ] && continue
  "$CHECK" error "$f" || fail "$(basename "$f") through the PIC loader"
done

finish "gdk-pixbuf loader"
