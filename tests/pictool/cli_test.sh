#!/usr/bin/env bash
# pictool's command line: results, messages and exit status.
#   cli_test.sh PICTOOL GEN_SAMPLES SAMPLES_DIR
set -uo pipefail
PICTOOL=$1
GEN=$2
SAMPLES=$3
BIN=$(dirname "$PICTOOL")
source "$(dirname "$0")/../../testkit/checks.sh"
source "$(dirname "$0")/../../testkit/fonts.sh"
# The Liberation set of testkit/fonts.sh, unless ctest gave it.
[ -n "${FONTCONFIG_FILE:-}" ] || use_fonts "$T/liberation" liberation || exit 1

cp "$SAMPLES/bar.pic" "$T/bar.pic"
printf 'hello, not a chart\n' >"$T/notpic.pic"
head -c 200 "$SAMPLES/bar.pic" >"$T/cut.pic"
# The PIC header, a line, an unknown opcode (0x00) at offset 22, a line and
# the end-of-data opcode.
HEADER='\001\000\000\000\001\000\010\000\104\000\000\000\000\014\177\011\006'
printf "$HEADER"'\242\000\012\000\012\000\242\000\024\000\024\140' >"$T/stops.pic"

# many_lines N FILE: a picture of 2^N lines, 5 bytes each.
many_lines() {
  printf '\242\000\012\000\012' >"$T/lines"
  for _ in $(seq "$1"); do
    cat "$T/lines" "$T/lines" >"$T/lines2" && mv "$T/lines2" "$T/lines"
  done
  { printf "$HEADER" && cat "$T/lines" && printf '\140'; } >"$2"
}

# Usage, help and version.
expect 0 '' "$PICTOOL" --help
grep -q '^Usage: pictool convert' "$T/out" || fail "--help"
expect 0 '' "$PICTOOL" --version
grep -qE '^pictool \(rorar_udi\) [0-9]+\.[0-9]+\.[0-9]+$' "$T/out" || fail "--version"
# What cannot be written to standard output fails, the help as any other.
for args in "pictool --help" "pictool --version" "pictool convert --help" "pic2svg --help"; do
  # shellcheck disable=SC2086
  "$BIN"/$args >/dev/full 2>"$T/err"
  status=$?
  [ "$status" = 3 ] && grep -q 'cannot write the standard output: No space left on device' "$T/err" ||
    fail "$args into a full device: status $status, $(cat "$T/err")"
done
# Every command and every other name has its own help.
while IFS='|' read -r args usage; do
  # shellcheck disable=SC2086
  expect 0 '' "$BIN"/$args --help
  head -1 "$T/out" | grep -qxF "Usage: $usage" || fail "$args --help: $(head -1 "$T/out")"
done <<CASES
pictool convert|pictool convert [OPTIONS] IN.pic OUT.svg|OUT.png|OUT.pdf|-
pictool trace|pictool trace [--raw] [OPTIONS] IN.pic
pictool info|pictool info [--json] [--recursive] [OPTIONS] FILES...
pictool validate|pictool validate [--json] [-j N] [--recursive] [OPTIONS] FILES...
pictool text|pictool text [--recursive] [OPTIONS] FILES...
pic2text|pic2text [--recursive] [OPTIONS] FILES...
pic2svg|pic2svg [OPTIONS] [IN.pic [OUT.svg|-]]
pic2png|pic2png [OPTIONS] [IN.pic [OUT.png|-]]
pic2pdf|pic2pdf [OPTIONS] [IN.pic [OUT.pdf|-]]
pic2raw|pic2raw [--raw] [OPTIONS] IN.pic
CASES
# Command lines refused before anything is read or written.
while IFS='|' read -r pattern args; do
  # shellcheck disable=SC2086
  expect 4 "$pattern" "$BIN"/$args
done <<CASES
no command given|pictool
unknown command 'draw'|pictool draw $T/bar.pic
unknown option '--colour'|pictool convert --colour $T/bar.pic $T/x.svg
convert wants IN.pic and OUT|pictool convert $T/bar.pic
cannot tell the format of '$T/x.gif'|pictool convert $T/bar.pic $T/x.gif
unknown format 'gif'|pictool convert --format gif $T/bar.pic $T/x.svg
--dpi wants a whole number|pictool convert --dpi abc $T/bar.pic $T/x.png
--width wants a whole number|pictool convert --width 0 $T/bar.pic $T/x.png
--pause-every needs a value|pictool trace $T/bar.pic --pause-every
--raw belongs to 'trace'|pictool convert --raw $T/bar.pic $T/x.svg
--out-dir belongs to 'convert'|pictool trace --out-dir $T $T/bar.pic
trace wants one input file|pictool trace
'$T/x.svg' is named for SVG, but --format writes PNG|pictool convert --format png $T/bar.pic $T/x.svg
'$T/x.svg' is named for SVG, but pic2pdf writes PDF|pic2pdf $T/bar.pic $T/x.svg
pic2png writes PNG, not SVG|pic2png --format svg $T/bar.pic $T/x.png
pic2svg wants IN.pic and at most one OUT|pic2svg $T/bar.pic $T/x.svg $T/y.svg
--recursive needs --out-dir|pictool convert --recursive $T $T/x.svg
--force takes no value|pictool info --force=yes $T/bar.pic
--dpi and --width both set the PNG's size: give one|pictool convert --dpi 96 --width 99 $T/bar.pic $T/x.png
--dpi sets the size of a PNG, and SVG is not drawn in pixels|pictool convert --dpi 96 $T/bar.pic $T/x.svg
--width sets the size of a PNG or an SVG, not of a PDF|pic2pdf --width 99 $T/bar.pic $T/x.pdf
--dpi sets the size of a PNG, and SVG is not drawn in pixels|pictool convert --dpi 99 --out-dir $T/x $T/bar.pic
--zoom sets the size of a PNG, and PDF is not drawn in pixels|pic2pdf --zoom 2 $T/bar.pic $T/x.pdf
--svg-size sets the size of an SVG, not of a PNG|pic2png --svg-size responsive $T/bar.pic $T/x.png
--dpi and --height both set the PNG's size: give one|pic2png --dpi 50 --height 99 $T/bar.pic $T/x.png
--width and --size both set the SVG's size: give one|pic2svg --width 50 --size 99 $T/bar.pic $T/x.svg
--height and --svg-size both set the SVG's size: give one|pic2svg --height 50 --svg-size responsive $T/bar.pic $T/x.svg
--zoom wants a number above 0|pic2png --zoom 0 $T/bar.pic $T/x.png
--text-to-path outlines the texts of an SVG; a PNG draws them itself|pic2png --text-to-path $T/bar.pic $T/x.png
--size wants WxH or N|pic2png --size 40x $T/bar.pic $T/x.png
--background wants #rrggbb, #rgb, a colour's name|pic2png --background #12345 $T/bar.pic $T/x.png
several inputs go into one output only as a PDF|pictool convert -o $T/x.svg $T/bar.pic $T/bar.pic
-o names one output and --out-dir a folder of them|pictool convert -o $T/x.svg --out-dir $T/x $T/bar.pic
the standard input '-' has no name|pictool convert --out-dir $T/x $T/bar.pic -
CASES
# Each refusal points at the help that tells the options: the command's,
# the other name's, the program's when no command is known.
while IFS='|' read -r help args; do
  # shellcheck disable=SC2086
  expect 4 "^Try '$help --help'\.\$" "$BIN"/$args
done <<CASES
pictool convert|pictool convert --zoom 0 $T/bar.pic $T/x.png
pictool data|pictool data --format gif $T/bar.pic
pic2png|pic2png --zoom 0 $T/bar.pic $T/x.png
pictool|pictool draw $T/bar.pic
CASES
[ ! -e "$T/x.svg" ] && [ ! -e "$T/x.png" ] && [ ! -e "$T/x" ] ||
  fail "a refused command line wrote an output"
# After '--' every argument is a file, even one named like an option.
cp "$T/bar.pic" "$T/--raw.pic"
expect 0 '' "$PICTOOL" convert --format svg -- "$T/--raw.pic" "$T/--raw.svg"
(cd "$T" && "$PICTOOL" validate -- --raw.pic) >"$T/out" || fail "validate -- --raw.pic"
grep -q '^--raw.pic: complete' "$T/out" || fail "validate after --: $(cat "$T/out")"

# Each format, by extension or --format, and SVG on standard output.
expect 0 '' "$PICTOOL" convert "$T/bar.pic" "$T/bar.svg"
head -c 5 "$T/bar.svg" | grep -q '<?xml' || fail "SVG output"
# With its texts outlined: a path for each text that shows, its words kept.
expect 0 '' "$PICTOOL" convert --text-to-path "$T/bar.pic" "$T/bar-path.svg"
! grep -q '<text' "$T/bar-path.svg" || fail "--text-to-path left a text element"
[ "$(grep -c '<path aria-label=' "$T/bar-path.svg")" = "$(grep -c '<text' "$T/bar.svg")" ] ||
  fail "--text-to-path: not one path for each text"
grep -q '<path aria-label="Sales by quarter" d="M' "$T/bar-path.svg" ||
  fail "--text-to-path: the title's words are not kept"
grep -q '<text [^>]*>Sales by quarter</text>' "$T/bar.svg" || fail "SVG keeps texts"
expect 0 '' "$PICTOOL" convert --dpi 48 "$T/bar.pic" "$T/bar.png"
[ "$(od -An -tx1 -N8 "$T/bar.png" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "PNG output"
[ "$(od -An -tu1 -j16 -N8 "$T/bar.png" | tr -s ' ')" = " 0 0 1 0 0 0 0 185" ] ||
  fail "PNG at 48 dpi is not 256 by 185"
expect 0 '' "$PICTOOL" convert --format pdf "$T/bar.pic" "$T/bar.out"
head -c 5 "$T/bar.out" | grep -q '%PDF-' || fail "PDF output"
expect 0 '' "$PICTOOL" convert "$T/bar.pic" -
cmp -s "$T/out" "$T/bar.svg" || fail "SVG on standard output differs from the file"

# Sizes, each way of asking for one: the PNG's pixels, and the SVG's width
# and height attributes (pixels, or the physical size in inches unasked).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
while IFS='|' read -r opts png svg; do
  # shellcheck disable=SC2086
  expect 0 '' "$BIN/pic2png" $opts "$T/bar.pic" "$T/size.png"
  [ "$(png_size "$T/size.png")" = "$png" ] || fail "pic2png $opts: $(png_size "$T/size.png"), not $png"
  [ "$svg" = - ] && continue
  # shellcheck disable=SC2086
  expect 0 '' "$BIN/pic2svg" $opts "$T/bar.pic" "$T/size.svg"
  grep -q "^<svg [^>]*version=\"1.1\" $svg viewBox=" "$T/size.svg" ||
    fail "pic2svg $opts: $(grep -m1 '^<svg' "$T/size.svg")"
done <<CASES
|512x370|width="5.3333in" height="3.8517in"
--zoom 2|1024x740|-
--dpi 48 --zoom 1.5|384x277|-
--width 800|800x578|width="800" height="578"
--height 185|256x185|width="256" height="185"
--width 300 --height 100|300x100|width="300" height="100"
--size 256x256|256x185|width="256" height="185"
-s 100x1000|100x72|width="100" height="72"
--size 64|64x46|width="64" height="46"
CASES
expect 0 '' "$BIN/pic2svg" --svg-size responsive "$T/bar.pic" "$T/size.svg"
grep -q '^<svg xmlns="http://www.w3.org/2000/svg" version="1.1" viewBox="0 0 3200 2311">' "$T/size.svg" ||
  fail "--svg-size responsive: $(grep -m1 '^<svg' "$T/size.svg")"
# --background: the page's colour, or none (a PNG with alpha, an SVG with
# nothing under the picture). The corner of bar.pic is its background.
corner() { # the first pixel of a PNG of 8-bit RGB or RGBA, in hex
  python3 -c 'import sys, zlib, struct
d = open(sys.argv[1], "rb").read()
i, idat, kind = 8, b"", None
while i < len(d):
    n, t = struct.unpack(">I4s", d[i:i + 8])
    if t == b"IHDR": kind = d[i + 17]
    if t == b"IDAT": idat += d[i + 8:i + 8 + n]
    i += 12 + n
raw = zlib.decompress(idat)
print(raw[1:1 + (4 if kind == 6 else 3)].hex())' "$1"
}
if command -v python3 >/dev/null; then
  while IFS='|' read -r colour pixel fill; do
    expect 0 '' "$BIN/pic2png" --background "$colour" "$T/bar.pic" "$T/bg.png"
    [ "$(corner "$T/bg.png")" = "$pixel" ] || fail "--background $colour: the corner is $(corner "$T/bg.png"), not $pixel"
    expect 0 '' "$BIN/pic2svg" --background "$colour" "$T/bar.pic" "$T/bg.svg"
    if [ "$fill" = - ]; then
      grep -q '^<rect x="0" y="0"' "$T/bg.svg" && fail "--background none: the SVG paints its page"
    else
      grep -q "^<rect x=\"0\" y=\"0\" width=\"3200\" height=\"2311\" fill=\"$fill\"[ />]" "$T/bg.svg" ||
        fail "--background $colour: $(grep -m1 '^<rect' "$T/bg.svg")"
    fi
  done <<CASES
#336699|336699|#336699
#f00|ff0000|#ff0000
Navy|000080|#000080
none|00000000|-
CASES
fi
expect 0 '' "$BIN/pic2pdf" --background none "$T/bar.pic" "$T/bg.pdf"

# Several charts into one PDF, a page each, in the order given: the same
# bytes on every run, and nothing written when one of them fails.
pages() { grep -aoE '/Type */Page([^s]|$)' "$1" | wc -l; }
for run in 1 2; do
  expect 0 '' "$PICTOOL" convert --format pdf -o "$T/all$run.pdf" "$SAMPLES/bar.pic" "$SAMPLES/pie.pic" "$SAMPLES/text.pic"
done
[ "$(pages "$T/all1.pdf")" = 3 ] || fail "a PDF of three charts has $(pages "$T/all1.pdf") pages"
cmp -s "$T/all1.pdf" "$T/all2.pdf" || fail "a PDF of three charts differs from run to run"
expect 0 '' "$BIN/pic2pdf" -o "$T/one.pdf" "$SAMPLES/bar.pic"
cmp -s "$T/one.pdf" "$T/bar.out" || fail "pic2pdf -o differs from convert --format pdf"
expect 2 "^pictool: $T/missing.pic: cannot read" \
  "$PICTOOL" convert --format pdf -o "$T/part.pdf" "$SAMPLES/bar.pic" "$T/missing.pic"
[ ! -e "$T/part.pdf" ] || fail "a PDF of charts of which one failed was written"

# The other names read the standard input when no file is named, as
# filters do (not from a terminal); -o names the output.
expect 0 '' "$PICTOOL" convert -o "$T/o.png" "$T/bar.pic"
for name in pic2png pic2svg pic2text; do
  "$BIN/$name" "$T/bar.pic" >"$T/named.out" || fail "$name IN"
  expect 0 '' "$BIN/$name" <"$T/bar.pic"
  cmp -s "$T/out" "$T/named.out" || fail "$name < IN differs from $name IN"
done
cmp -s "$T/o.png" "$T/named.out" && fail "pic2text wrote a PNG"
"$BIN/pic2png" -o "$T/o2.png" <"$T/bar.pic" && cmp -s "$T/o.png" "$T/o2.png" || fail "pic2png -o OUT < IN"
script -qec "'$BIN/pic2svg'" /dev/null >"$T/tty" 2>&1
grep -q 'pic2svg reads the chart from the standard input when no IN.pic is named, and it is a terminal' "$T/tty" ||
  fail "pic2svg with a terminal for its input: $(cat "$T/tty")"

# One font in every output: the SVG names one list of families, a concrete
# one first; the PDF embeds what fontconfig gives for that list (the PNG is
# drawn with the same faces, see the host's font tests), which is the first
# family that the fonts have. Checked with the Liberation fonts and with the
# fallback set of testkit/fonts.sh, which has none of them.
# with_fonts CONFIG CMD...: CMD with fontconfig's file CONFIG.
with_fonts() { FONTCONFIG_FILE=$1 "${@:2}"; }
if command -v fc-match >/dev/null; then
  hermetic_fonts "$T/fallback" fallback || fail "the fallback fonts"
  lists=$(grep -o 'font-family="[^"]*"' "$T/bar.svg" | sort -u | sed -E 's/^font-family="(.*)"$/\1/')
  [ "$(grep -c . <<<"$lists")" = 1 ] || fail "the SVG names more than one list of families: $lists"
  first=$(sed -E "s/^'([^']*)'.*/\1/; s/,.*//" <<<"$lists")
  case "$first" in
  serif | sans-serif | monospace | cursive | fantasy | '') fail "the SVG names no concrete family first: $lists" ;;
  esac
  fc_list=$(sed -E "s/'//g; s/, */,/g" <<<"$lists")
  for config in "$FONTCONFIG_FILE" "$T/fallback/fonts.conf"; do
    chosen=$(with_fonts "$config" fc-match -f '%{family[0]}' "$fc_list")
    with_fonts "$config" "$PICTOOL" convert "$T/bar.pic" "$T/font.pdf" || fail "font.pdf"
    # A PDF names a font by its PostScript name, after a subset tag.
    embedded=$(grep -ao '/FontName */[A-Z]\{6\}+[^/ ]*' "$T/font.pdf" | sed 's/.*+//' | sort -u)
    [ "$embedded" = "$(with_fonts "$config" fc-match -f '%{postscriptname}' "$fc_list")" ] ||
      fail "the PDF embeds '$embedded', not '$chosen' of $lists (fonts of $config)"
    if [ "$(with_fonts "$config" fc-match -f '%{family[0]}' "$first")" = "$first" ]; then
      [ "$chosen" = "$first" ] || fail "the PDF's font is $chosen, not $first, which is installed"
    fi
  done
fi

# '-' is the standard input, from a file or a pipe, up to 256 MiB; a FIFO is
# read too.
expect 0 '' "$PICTOOL" convert - "$T/stdin.svg" <"$T/bar.pic"
cmp -s "$T/stdin.svg" "$T/bar.svg" || fail "convert from standard input (a file)"
expect 0 '' "$PICTOOL" convert - "$T/pipe.svg" < <(cat "$T/bar.pic")
cmp -s "$T/pipe.svg" "$T/bar.svg" || fail "convert from a pipe"
mkfifo "$T/fifo.pic"
cat "$T/bar.pic" >"$T/fifo.pic" &
expect 0 '' "$PICTOOL" info "$T/fifo.pic"
wait
grep -qx "lines: 6" "$T/out" || fail "info of a FIFO: $(cat "$T/out")"
expect 2 "^pictool: -: cannot read: more than 256 MiB, the most that is held of an input that cannot be read at random \(a pipe or FIFO\); give it as a file$" \
  "$PICTOOL" info - < <(head -c $(((256 << 20) + 1)) /dev/zero)
expect 0 "^pictool: -: warning: the picture ends early \(cut off by the end of the file at offset 200\); what was drawn before it is kept$" \
  "$PICTOOL" convert - "$T/x.svg" < <(head -c 200 "$T/bar.pic")
rm -f "$T/x.svg"

# Bad input.
expect 2 "^pictool: $T/missing.pic: cannot read: No such file" \
  "$PICTOOL" convert "$T/missing.pic" "$T/x.svg"
expect 2 "^pictool: $T: cannot read: Is a directory" "$PICTOOL" info "$T"
expect 1 "^pictool: $T/notpic.pic: not a Lotus PIC file" \
  "$PICTOOL" convert "$T/notpic.pic" "$T/x.svg"
[ ! -e "$T/x.svg" ] || fail "a refused file left an output"
expect 0 'warning: the picture ends early' \
  "$PICTOOL" convert --force "$T/notpic.pic" "$T/x.svg"
expect 1 'cannot load the filter' \
  "$PICTOOL" --filter "$T/nothing.so" convert "$T/bar.pic" "$T/x.svg"

# A picture that ends early is still converted, with one warning that gives
# the offset.
expect 0 "^pictool: $T/cut.pic: warning: the picture ends early \(cut off by the end of the file at offset 200\)" \
  "$PICTOOL" convert "$T/cut.pic" "$T/cut.svg"
[ "$(wc -l <"$T/err")" = 1 ] || fail "more than one warning: $(cat "$T/err")"
grep -q '<text' "$T/cut.svg" || fail "the cut picture lost what was drawn"
expect 0 "warning: the picture ends early \(unknown opcode 0x00 at offset 22\)" \
  "$PICTOOL" convert "$T/stops.pic" "$T/stops.png"

# The output is replaced whole: a new file in its place, no temporary left,
# and an output that cannot be written gives status 3.
echo old >"$T/keep.svg"
expect 1 'not a Lotus PIC file' "$PICTOOL" convert "$T/notpic.pic" "$T/keep.svg"
[ "$(cat "$T/keep.svg")" = old ] || fail "a failed conversion touched the output"
ln "$T/keep.svg" "$T/keep-link.svg"
expect 0 '' "$PICTOOL" convert "$T/bar.pic" "$T/keep.svg"
cmp -s "$T/keep.svg" "$T/bar.svg" || fail "the output was not replaced"
[ "$(cat "$T/keep-link.svg")" = old ] || fail "the output was rewritten in place, not renamed"
[ -z "$(find "$T" -maxdepth 1 -name '.keep*')" ] || fail "a temporary file was left: $(ls -a "$T")"
# A new output has the mode of any new file: 0666 less the umask.
(umask 027 && "$PICTOOL" convert "$T/bar.pic" "$T/mode.svg") || fail "mode.svg"
[ "$(stat -c %a "$T/mode.svg")" = 640 ] || fail "mode $(stat -c %a "$T/mode.svg")"
cmp -s "$T/mode.svg" "$T/bar.svg" || fail "the new output differs"
# A folder that takes no new file is named: missing, or read-only (tried
# as an unprivileged user, whom its mode binds), for a new output and for
# one that would replace a file.
expect 3 "cannot write $T/no/such/dir/x.svg: cannot make a file in $T/no/such/dir: No such file" \
  "$PICTOOL" convert "$T/bar.pic" "$T/no/such/dir/x.svg"
as_user() {
  if [ "$(id -u)" != 0 ]; then
    "$@"
  elif command -v setpriv >/dev/null; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    return 99
  fi
}
mkdir "$T/ro"
echo old >"$T/ro/old.svg"
chmod 555 "$T/ro"
chmod 711 "$T"
for out in new old; do
  as_user "$PICTOOL" convert "$T/bar.pic" "$T/ro/$out.svg" >"$T/out" 2>"$T/err"
  status=$?
  if [ "$status" = 99 ]; then
    echo "SKIP: a read-only folder: running as root without setpriv"
    break
  fi
  [ "$status" = 3 ] && grep -qx "pictool: $T/bar.pic: cannot write $T/ro/$out.svg: cannot make a file in $T/ro: Permission denied" "$T/err" ||
    fail "a read-only folder: status $status, $(cat "$T/err")"
done
chmod 700 "$T"
# A replaced output keeps its mode (and, where the process may, its owner
# and group); a symbolic link stays a link, to the new picture; a FIFO is
# written into, not replaced.
mkdir -p "$T/kept/real"
echo old >"$T/kept/mode.svg"
chmod 600 "$T/kept/mode.svg"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$T/kept/mode.svg"
owner=$(stat -c %u:%g "$T/kept/mode.svg")
echo old >"$T/kept/real/target.svg"
ln -s real/target.svg "$T/kept/link.svg"
ln -s real/new.svg "$T/kept/dangling.svg"
for out in mode link dangling; do
  expect 0 '' "$PICTOOL" convert "$T/bar.pic" "$T/kept/$out.svg"
done
[ "$(stat -c %a:%u:%g "$T/kept/mode.svg")" = "600:$owner" ] ||
  fail "the replaced output is $(stat -c %a:%u:%g "$T/kept/mode.svg"), not 600:$owner"
[ -L "$T/kept/link.svg" ] && [ -L "$T/kept/dangling.svg" ] || fail "an output link was replaced"
for f in mode.svg real/target.svg real/new.svg; do
  cmp -s "$T/kept/$f" "$T/bar.svg" || fail "$f is not the new picture"
done
[ -z "$(find "$T/kept" -name '.*')" ] || fail "temporaries left: $(find "$T/kept" -name '.*')"
mkfifo "$T/kept/fifo.svg"
timeout 10 cat "$T/kept/fifo.svg" >"$T/kept/fifo.got" &
expect 0 '' timeout 10 "$PICTOOL" convert "$T/bar.pic" "$T/kept/fifo.svg"
wait
[ -p "$T/kept/fifo.svg" ] && cmp -s "$T/kept/fifo.got" "$T/bar.svg" || fail "a FIFO output"
# An output that is the input itself, by any name, is refused.
mkdir "$T/same"
cp "$T/bar.pic" "$T/same/x.pic"
ln "$T/same/x.pic" "$T/same/hard.svg"
ln -s x.pic "$T/same/soft.svg"
cp "$T/bar.pic" "$T/same/y.svg"
for args in "--format svg $T/same/x.pic $T/same/x.pic" "$T/same/x.pic $T/same/hard.svg" \
  "$T/same/x.pic $T/same/soft.svg" "--out-dir $T/same --force $T/same/y.svg"; do
  # shellcheck disable=SC2086
  expect 3 "is the input itself" "$PICTOOL" convert $args
done
cmp -s "$T/same/x.pic" "$T/bar.pic" && cmp -s "$T/same/y.svg" "$T/bar.pic" ||
  fail "an input was written over"

# An output that is a PIC chart, or is named .pic in any case, is not
# written over unless --overwrite (or --force) says so: 'pic2svg a.pic
# b.pic' would turn the second chart into a picture of the first.
mkdir "$T/keep"
cp "$T/bar.pic" "$T/keep/a.pic"
while IFS='|' read -r out pattern cmd; do
  cp "$SAMPLES/pie.pic" "$T/keep/b.pic"
  cp "$SAMPLES/pie.pic" "$T/keep/chart"
  rm -f "$T/keep/new.PIC"
  # shellcheck disable=SC2086
  expect 3 "^$(basename "${cmd%% *}"): $T/keep/a.pic: $T/keep/$out $pattern" $cmd "$T/keep/a.pic" "$T/keep/$out"
  if [ "$out" = new.PIC ]; then
    [ ! -e "$T/keep/new.PIC" ] || fail "$cmd made $out"
  else
    cmp -s "$T/keep/$out" "$SAMPLES/pie.pic" || fail "$cmd wrote over $out"
  fi
done <<CASES
b.pic|is a Lotus PIC file; it is not written over: to convert both charts, type 'pic2svg --out-dir DIR $T/keep/a.pic $T/keep/b.pic', or add --overwrite to write over it$|$BIN/pic2svg
b.pic|is a Lotus PIC file; .* type 'pictool convert --format png --out-dir DIR |$PICTOOL convert --format png
chart|is a Lotus PIC file; .* type 'pic2pdf --out-dir DIR $T/keep/a.pic $T/keep/chart' \\(or -o BOTH.pdf for one PDF of both\\), or add --overwrite|$BIN/pic2pdf
new.PIC|is named as a Lotus PIC file; it is not written over: name the output .svg, or add --overwrite|$BIN/pic2svg
b.pic|is a Lotus PIC file; it is not written over: name the thumbnail .png, or add --overwrite|$PICTOOL thumbnail
CASES
mkdir "$T/keep/dir"
cp "$SAMPLES/pie.pic" "$T/keep/dir/a.svg"
expect 3 "^pictool: $T/keep/a.pic: $T/keep/dir/a.svg is a Lotus PIC file; it is not written over: give another --out-dir, or add --overwrite" \
  "$PICTOOL" convert --out-dir "$T/keep/dir" "$T/keep/a.pic"
cmp -s "$T/keep/dir/a.svg" "$SAMPLES/pie.pic" || fail "a batch wrote over a chart"
for opt in --overwrite --force; do
  cp "$SAMPLES/pie.pic" "$T/keep/b.pic"
  expect 0 '' "$BIN/pic2svg" "$opt" "$T/keep/a.pic" "$T/keep/b.pic"
  cmp -s "$T/keep/b.pic" "$T/bar.svg" || fail "pic2svg $opt did not write over b.pic"
done
expect 4 "--overwrite belongs to 'convert' and 'thumbnail'" "$PICTOOL" info --overwrite "$T/bar.pic"

# Batch: the good files are converted, the bad one named, the status says so.
expect 1 "^pictool: $T/notpic.pic: not a Lotus PIC file" \
  "$PICTOOL" convert --out-dir "$T/batch" --format png -j 3 \
  "$SAMPLES"/bar.pic "$SAMPLES"/pie.pic "$T/notpic.pic" "$SAMPLES"/line.pic \
  "$SAMPLES"/text.pic
[ "$(cat "$T/out")" = "converted 4, failed 1" ] || fail "batch summary: $(cat "$T/out")"
[ "$(grep -c . "$T/err")" = 1 ] || fail "batch messages: $(cat "$T/err")"
for s in bar pie line text; do
  [ -s "$T/batch/$s.png" ] || fail "batch lost $s.png"
done
[ ! -e "$T/batch/notpic.png" ] || fail "batch wrote the refused file"
expect 2 'cannot read' "$PICTOOL" convert --out-dir "$T/batch2" \
  "$T/missing.pic" "$SAMPLES/bar.pic"
[ "$(cat "$T/out")" = "converted 1, failed 1" ] || fail "batch with a missing file"
expect 1 "^pictool: $T/bar.pic: another input already writes $T/batch3/bar.svg" \
  "$PICTOOL" convert --out-dir "$T/batch3" "$SAMPLES/bar.pic" "$T/bar.pic"
# A name belongs to an input that converts: one that is refused or missing
# claims none, and is told for what it is.
mkdir "$T/a"
cp "$T/notpic.pic" "$T/a/bar.pic"
while IFS='|' read -r status pattern first second; do
  rm -rf "$T/batch5"
  expect "$status" "$pattern" "$PICTOOL" convert --out-dir "$T/batch5" "$first" "$second"
  grep -q 'another input' "$T/err" && fail "a clash of $first and $second: $(cat "$T/err")"
  [ "$(cat "$T/out")" = "converted 1, failed 1" ] || fail "$first and $second: $(cat "$T/out")"
  cmp -s "$T/batch5/bar.svg" "$T/bar.svg" || fail "$first and $second: bar.svg is not the chart"
done <<CASES
1|^pictool: $T/a/bar.pic: not a Lotus PIC file|$T/a/bar.pic|$SAMPLES/bar.pic
1|^pictool: $T/a/bar.pic: not a Lotus PIC file|$SAMPLES/bar.pic|$T/a/bar.pic
2|^pictool: $T/t/bar.pic: cannot read: No such file|$SAMPLES/bar.pic|$T/t/bar.pic
2|^pictool: $T/t/bar.pic: cannot read: No such file|$T/t/bar.pic|$SAMPLES/bar.pic
CASES
# --out-dir makes its missing parents; --recursive keeps the tree, so that
# two files of one name in different folders both get their picture.
mkdir -p "$T/tree/q1/deep" "$T/tree/q2"
cp "$SAMPLES/bar.pic" "$T/tree/q1/sales.pic"
cp "$SAMPLES/pie.pic" "$T/tree/q2/sales.PIC"
cp "$SAMPLES/line.pic" "$T/tree/q1/deep/trend.pic"
echo notes >"$T/tree/q1/notes.txt"
expect 0 '' "$PICTOOL" convert --recursive --out-dir "$T/new/a/b" "$T/tree" "$T/bar.pic"
[ "$(cat "$T/out")" = "converted 4, failed 0" ] || fail "recursive batch: $(cat "$T/out")"
[ "$(cd "$T/new/a/b" && find . -type f | sort | tr '\n' ' ')" = \
  "./bar.svg ./q1/deep/trend.svg ./q1/sales.svg ./q2/sales.svg " ] ||
  fail "recursive tree: $(cd "$T/new/a/b" && find . -type f)"
"$PICTOOL" convert "$SAMPLES/pie.pic" "$T/pie.svg" && cmp -s "$T/pie.svg" "$T/new/a/b/q2/sales.svg" ||
  fail "recursive batch mixed up the two sales charts"
expect 2 "^pictool: $T/tree: cannot read: it is a folder \(--recursive converts the charts in it\)" \
  "$PICTOOL" convert --out-dir "$T/new" "$T/tree" "$T/bar.pic"

# validate, info and text take folders under --recursive as convert does:
# every chart under them, in the order of their names.
for cmd in validate info text; do
  expect 0 '' "$PICTOOL" "$cmd" --recursive "$T/tree"
  cp "$T/out" "$T/walked"
  expect 0 '' "$PICTOOL" "$cmd" "$T/tree/q1/deep/trend.pic" "$T/tree/q1/sales.pic" "$T/tree/q2/sales.PIC"
  cmp -s "$T/walked" "$T/out" || fail "$cmd --recursive differs from $cmd of the charts in the tree: $(cat "$T/walked")"
done
grep -qx "$T/tree/q1/sales.pic: Sales by quarter" "$T/out" || fail "text of several files names them: $(head -3 "$T/out")"
expect 2 "" "$PICTOOL" validate "$T/tree"
grep -q "^$T/tree: unreadable: cannot read: Is a directory" "$T/out" || fail "validate of a folder without --recursive: $(cat "$T/out")"

# SIGINT, SIGTERM or SIGHUP while outputs are replaced ends the program with
# 128 + the signal and removes every temporary file; each output is its old
# self or the whole new picture. The signal comes at a random moment of the
# run, or as soon as a temporary file is seen.
many_lines 18 "$T/sig.pic"
now_ms() { echo $((${EPOCHREALTIME//[.,]/} / 1000)); }
# at_random MS: a moment of a run of MS milliseconds, in seconds for sleep.
at_random() {
  local ms=$((RANDOM * 32768 + RANDOM))
  ms=$((ms % ($1 > 0 ? $1 : 1)))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}
start=$(now_ms)
"$PICTOOL" convert "$T/sig.pic" "$T/sig.svg" || fail "sig.svg"
replacing_ms=$(($(now_ms) - start))
mkdir "$T/sig"
signalled=0
# interrupt SIGNAL WHEN CMD...: runs CMD (which writes into $T/sig) and
# sends SIGNAL after WHEN seconds, or with WHEN 'temp' once a temporary file
# is there.
interrupt() {
  local sig=$1 when=$2 pid status f
  shift 2
  for f in "$T"/sig/*.svg; do echo old >"$f"; done
  env --default-signal="$sig" "$@" >/dev/null 2>"$T/err" &
  pid=$!
  if [ "$when" = temp ]; then
    while kill -0 "$pid" 2>/dev/null && [ -z "$(find "$T/sig" -name '.*' -print -quit)" ]; do :; done
  else
    sleep "$when"
  fi
  kill -s "$sig" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if [ "$status" = $((128 + $(kill -l "$sig"))) ]; then
    signalled=$((signalled + 1))
  elif [ "$status" != 0 ]; then
    fail "$* exited $status on SIG$sig: $(cat "$T/err")"
  fi
  [ -z "$(find "$T/sig" -name '.*')" ] || fail "SIG$sig left $(find "$T/sig" -name '.*')"
  for f in "$T"/sig/*.svg; do
    [ "$(head -c 4 "$f")" = old ] || cmp -s "$f" "$T/sig.svg" || fail "SIG$sig left $f half-written"
  done
}
for i in 1 2 3 4; do echo old >"$T/sig/copy$i.svg"; done
interrupt INT temp "$PICTOOL" convert "$T/sig.pic" "$T/sig/copy1.svg"
interrupt HUP temp "$PICTOOL" convert "$T/sig.pic" "$T/sig/copy1.svg"
for sig in TERM INT HUP; do
  interrupt "$sig" "$(at_random "$replacing_ms")" "$PICTOOL" convert "$T/sig.pic" "$T/sig/copy1.svg"
done
for i in 1 2 3 4; do ln -sf ../sig.pic "$T/sig/copy$i.pic"; done
start=$(now_ms)
"$PICTOOL" convert --out-dir "$T/sig" -j 2 "$T"/sig/copy*.pic >/dev/null || fail "sig batch"
batch_ms=$(($(now_ms) - start))
interrupt TERM temp "$PICTOOL" convert --out-dir "$T/sig" -j 2 "$T"/sig/copy*.pic
for sig in INT TERM HUP; do
  interrupt "$sig" "$(at_random "$batch_ms")" "$PICTOOL" convert --out-dir "$T/sig" -j 2 "$T"/sig/copy*.pic
done
[ "$signalled" -ge 2 ] || fail "only $signalled of the interrupted runs ended by the signal"

# Memory does not grow with the picture: 2^20 lines in 5 MiB (their
# drawing alone would take some 300 MiB, their trace more) convert to SVG
# and PNG, trace and info under a limit of 192 MiB of address space. A PDF
# grows with the drawing in cairo: it fails alone, with a message, leaves
# nothing behind, and the batch goes on. Skipped where the program cannot
# run under the limit at all (AddressSanitizer reserves far more address
# space).
limited() { bash -c 'ulimit -v 196608 && exec "$@"' limited "$@"; }
if limited "$PICTOOL" --version >/dev/null 2>&1; then
  many_lines 20 "$T/big.pic"
  for format in svg png; do
    expect 0 '' limited "$PICTOOL" convert "$T/big.pic" "$T/big.$format"
  done
  [ "$(grep -c '^<line ' "$T/big.svg")" = $((1 << 20)) ] || fail "SVG under a memory limit"
  [ "$(od -An -tx1 -N8 "$T/big.png" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "PNG under a memory limit"
  rm -f "$T/big.svg" "$T/big.png"
  expect 0 '' limited "$PICTOOL" trace "$T/big.pic"
  [ "$(wc -l <"$T/out")" -gt $((2 << 20)) ] || fail "trace under a memory limit"
  tail -1 "$T/out" | grep -q '"code":2' || fail "trace under a memory limit ends early"
  expect 0 '' limited "$PICTOOL" info "$T/big.pic"
  grep -qx "lines: $((1 << 20))" "$T/out" || fail "info under a memory limit"
  expect 1 "^pictool: $T/big.pic: not enough memory to convert it$" \
    limited "$PICTOOL" convert --format pdf --out-dir "$T/batch4" -j 2 "$T/big.pic" \
    "$SAMPLES/bar.pic"
  [ "$(cat "$T/out")" = "converted 1, failed 1" ] || fail "batch out of memory: $(cat "$T/out")"
  [ -s "$T/batch4/bar.pdf" ] || fail "batch out of memory lost bar.pdf"
  [ "$(ls -A "$T/batch4")" = bar.pdf ] || fail "batch out of memory left $(ls -A "$T/batch4")"
  # 64 texts of four letters, each of its own size some ten times the page's
  # height: their glyph images would take gigabytes, their outlines nothing.
  {
    printf "$HEADER"
    for ((i = 0; i < 64; i++)); do
      low=$(printf '\\%03o' $((i * 4)))
      printf '\254\177'"$low"'\177'"$low"'\250\000WM@#\000'
    done
    printf '\140'
  } >"$T/huge-texts.pic"
  expect 0 '' limited "$PICTOOL" convert "$T/huge-texts.pic" "$T/huge-texts.png"
  [ "$(od -An -tx1 -N8 "$T/huge-texts.png" | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "PNG of texts ten pages high"
fi

# Trace: one JSON object per call, the same whatever the other name.
expect 0 '' "$PICTOOL" trace "$T/bar.pic"
cp "$T/out" "$T/trace.jsonl"
head -1 "$T/trace.jsonl" | grep -qx '{"routine":"section","id":26,"type":6}' || fail "trace starts"
tail -1 "$T/trace.jsonl" | grep -qx '{"routine":"break","id":13,"code":2,"zero":0,"answer":0}' ||
  fail "trace ends"
grep -v -q '^{.*}$' "$T/trace.jsonl" && fail "a trace line is not an object"
grep -q '"bytes"' "$T/trace.jsonl" && fail "bytes without --raw"
expect 0 '' "$PICTOOL" trace --raw "$T/bar.pic"
grep -q '"name":"line".*"bytes":"[0-9a-f]\{16\}"}$' "$T/out" || fail "--raw"
[ "$(wc -l <"$T/out")" = "$(wc -l <"$T/trace.jsonl")" ] || fail "--raw changed the calls"
expect 0 '' "$BIN/pic2raw" "$T/bar.pic"
cmp -s "$T/out" "$T/trace.jsonl" || fail "pic2raw differs from trace"
# Pausing after every object repeats the attribute preamble, nothing else.
expect 0 '' "$PICTOOL" trace --pause-every 1 "$T/bar.pic"
[ "$(grep -c '"code":10' "$T/out")" = "$(grep -c '"code":10' "$T/trace.jsonl")" ] ||
  fail "pausing changed the objects"
grep -c '"answer":1' "$T/out" | grep -qx "$(grep -c '"code":10' "$T/trace.jsonl")" ||
  fail "--pause-every 1 did not pause after every object"

# The other names act as convert --format.
for f in svg png pdf; do
  expect 0 '' "$BIN/pic2$f" "$T/bar.pic" "$T/named.$f.out"
done
cmp -s "$T/named.svg.out" "$T/bar.svg" || fail "pic2svg"
# Without OUT they write to the standard output; PNG and PDF not to a
# terminal.
for f in svg png pdf; do
  expect 0 '' "$BIN/pic2$f" "$T/bar.pic"
  cmp -s "$T/out" "$T/named.$f.out" || fail "pic2$f IN differs from pic2$f IN OUT"
done
for f in png pdf; do
  script -qec "'$BIN/pic2$f' '$T/bar.pic'" /dev/null >"$T/tty" 2>&1
  status=$?
  [ "$status" = 4 ] || fail "pic2$f to a terminal exited $status"
  grep -q "will not write ${f^^} to a terminal" "$T/tty" || fail "pic2$f to a terminal: $(cat "$T/tty")"
done

# Info.
expect 0 '' "$PICTOOL" info "$T/bar.pic"
for want in "format: Lotus 1-2-3 Chart (PRONOM x-fmt/82; the filter's file identifier 1509, kind 4)" \
  "filter build date and time, as the filter reports them: Nov 21 1995 09:56:29" \
  "size: $(stat -c %s "$T/bar.pic") bytes" "lines: 6" "polygons: 4" \
  "texts: 10" "ended: end-of-data opcode 0x60 at offset $(($(stat -c %s "$T/bar.pic") - 1))"; do
  grep -qxF "$want" "$T/out" || fail "info lacks '$want': $(cat "$T/out")"
done
# Several files: each one's own block, in the order given.
expect 0 '' "$PICTOOL" info "$T/bar.pic" "$T/cut.pic" "$T/bar.pic"
[ "$(grep '^file: ' "$T/out" | tr '\n' ' ')" = "file: $T/bar.pic file: $T/cut.pic file: $T/bar.pic " ] ||
  fail "info of several files: $(grep '^file: ' "$T/out")"
[ "$(grep -c '^lines: ' "$T/out")" = 3 ] || fail "info of several files: $(cat "$T/out")"
expect 0 '' "$PICTOOL" info "$T/cut.pic"
grep -qx 'ended: cut off by the end of the file at offset 200' "$T/out" ||
  fail "info of a cut file"
# A file without the header was not read: it is not a Lotus PIC file, and
# it did not start or end.
expect 1 'not a Lotus PIC file' "$PICTOOL" info "$T/notpic.pic"
if ! grep -qx 'error: not a Lotus PIC file' "$T/out" || grep -qE 'never started|^ended: ' "$T/out"; then
  fail "info of a file without the header: $(cat "$T/out")"
fi
expect 0 '' "$PICTOOL" info "$T/stops.pic"
grep -qx 'lines: 1' "$T/out" || fail "info counted past the unknown opcode"

# Character sets: the texts read as --encoding says, checked against the
# iconv program; 0x80 to 0x9F are letters in the DOS sets.
DOS=$(printf '\\%o' $(seq 128 159) 225 233 176)
printf "$HEADER"'\250\000'"$DOS"'\000\140' >"$T/dos.pic"
unicode_escapes() { # the \uXXXX escapes of the bytes read in set $1
  printf "$DOS" | iconv -f "$1" -t UTF-16BE | od -An -tx1 -v | tr -d ' \n' |
    sed 's/..../\\u&/g'
}
for set in CP437 CP850; do
  expect 0 '' "$PICTOOL" trace --encoding "$set" "$T/dos.pic"
  grep -qF "\"text\":\"$(unicode_escapes "$set")\"" "$T/out" ||
    fail "trace --encoding $set: $(grep '"text"' "$T/out")"
  expect 0 '' "$PICTOOL" text --encoding "$set" "$T/dos.pic"
  [ "$(cat "$T/out")" = "$(printf "$DOS" | iconv -f "$set" -t UTF-8)" ] ||
    fail "text --encoding $set: $(cat "$T/out")"
done
expect 0 '' "$PICTOOL" trace "$T/dos.pic"
grep -qF '"text":"\u0080\u0081\u0082' "$T/out" || fail "trace keeps C1 controls as escapes"
# In a document, what ISO 8859-1 makes C1 controls is shown as '?'; the DOS
# sets give letters, in the SVG as in PNG and PDF.
expect 0 '' "$PICTOOL" convert "$T/dos.pic" "$T/latin1.svg"
grep -qF ">$(printf '?%.0s' $(seq 32))áé°</text>" "$T/latin1.svg" ||
  fail "ISO 8859-1 SVG text: $(grep '<text' "$T/latin1.svg")"
for set in CP437 CP850; do
  expect 0 '' "$PICTOOL" convert --encoding "$set" "$T/dos.pic" "$T/$set.svg"
  grep -qF ">$(printf "$DOS" | iconv -f "$set" -t UTF-8)</text>" "$T/$set.svg" ||
    fail "SVG --encoding $set: $(grep '<text' "$T/$set.svg")"
  for f in png pdf; do
    expect 0 '' "$PICTOOL" convert --encoding "$set" "$T/dos.pic" "$T/$set.$f"
    "$PICTOOL" convert "$T/dos.pic" "$T/latin1.$f"
    cmp -s "$T/$set.$f" "$T/latin1.$f" && fail "$f ignores --encoding $set"
  done
done
expect 4 "unknown character set 'KLINGON'" \
  "$PICTOOL" trace --encoding KLINGON "$T/dos.pic"
# A non-character (here U+FDD0, EF B7 90 in UTF-8) is shown as '?' by every
# writer: cairo refuses a text that holds one.
printf "$HEADER"'\250\000\357\267\220\000\140' >"$T/noncharacter.pic"
expect 0 '' "$PICTOOL" convert --encoding UTF-8 "$T/noncharacter.pic" "$T/nonchar.svg"
grep -qF '>?</text>' "$T/nonchar.svg" || fail "SVG of a non-character: $(grep '<text' "$T/nonchar.svg")"
for f in png pdf; do
  expect 0 '' "$PICTOOL" convert --encoding UTF-8 "$T/noncharacter.pic" "$T/nonchar.$f"
done
expect 0 '' "$PICTOOL" thumbnail --encoding UTF-8 "$T/noncharacter.pic" "$T/nonchar-thumb.png"

# A text of no characters, as 1-2-3 writes its empty titles, gives no line.
printf "$HEADER"'\250\000\000\250\000A\000\140' >"$T/empty-title.pic"
expect 0 '' "$PICTOOL" text "$T/empty-title.pic"
[ "$(cat "$T/out")" = A ] || fail "text of an empty title: $(od -c "$T/out")"

# A text too large for FreeType at this width (81,505 pixels high) is drawn,
# and the charts after it on the same thread draw as they do alone.
printf "$HEADER"'\254\000\144\177\132\250\000Hi\000\140' >"$T/big-text.pic"
for s in text bar; do
  expect 0 '' "$PICTOOL" convert --width 8000 "$SAMPLES/$s.pic" "$T/$s-alone.png"
done
expect 0 '' "$PICTOOL" convert --out-dir "$T/after-big" \
  --format png --width 8000 -j 1 "$T/big-text.pic" "$SAMPLES/text.pic" "$SAMPLES/bar.pic"
for s in text bar; do
  cmp -s "$T/after-big/$s.png" "$T/$s-alone.png" || fail "$s.png after a huge text"
done

# The committed samples are what their generator writes.
mkdir "$T/gen"
"$GEN" "$T/gen" >/dev/null || fail "gen_samples"
for s in bar pie line text; do
  cmp -s "$T/gen/$s.pic" "$SAMPLES/$s.pic" || fail "samples/$s.pic is not what gen_samples writes"
done

finish "pictool command line"
