#!/usr/bin/env bash
# The same input and options give the same bytes: every sample and fixture
# converted to SVG, PNG and PDF one by one, in a batch on one thread and in
# a batch on eight, compared byte for byte; a PDF carries a creation date
# only when SOURCE_DATE_EPOCH gives one.
#   reproducible_test.sh PICTOOL SAMPLES_DIR TESTS_DIR
set -uo pipefail
PICTOOL=$1
SAMPLES=$2
TESTS=$3
source "$TESTS/../testkit/checks.sh"
source "$TESTS/../testkit/edge_files.sh"

mkdir "$T/in"
make_edge_files "$T/in"
cp "$SAMPLES"/*.pic "$TESTS/abi/tiny.pic" "$T/in/"
for f in "$TESTS"/data/fuzz-regressions/*; do
  [ "$(basename "$f")" = README ] || cp "$f" "$T/in/$(basename "$f").pic"
done
inputs=("$T"/in/*.pic)

unset SOURCE_DATE_EPOCH
for format in svg png pdf; do
  mkdir -p "$T/one/$format"
  for f in "${inputs[@]}"; do
    name=$(basename "$f" .pic)
    "$PICTOOL" convert --force --format "$format" "$f" "$T/one/$format/$name.$format" 2>/dev/null ||
      fail "convert $name to $format"
  done
  # The batches run while the clock has moved on.
  sleep 1
  "$PICTOOL" convert --force --format "$format" --out-dir "$T/j1-$format" -j 1 \
    "${inputs[@]}" >/dev/null 2>&1 || fail "batch -j 1 to $format"
  "$PICTOOL" convert --force --format "$format" --out-dir "$T/j8-$format" -j 8 \
    "${inputs[@]}" >/dev/null 2>&1 || fail "batch -j 8 to $format"
  for f in "$T/one/$format"/*; do
    name=$(basename "$f")
    [ -s "$f" ] || fail "$name is empty"
    for way in j1 j8; do
      cmp -s "$f" "$T/$way-$format/$name" || fail "$name differs in the batch $way"
    done
  done
done
"$PICTOOL" convert --format pdf "$SAMPLES/bar.pic" - >"$T/stdout.pdf" || fail "PDF to stdout"
cmp -s "$T/stdout.pdf" "$T/one/pdf/bar.pdf" || fail "the PDF on standard output differs"
grep -a -q -e /CreationDate -e /ModDate "$T/one/pdf/bar.pdf" && fail "a PDF carries a date"

# SOURCE_DATE_EPOCH: that time, in UTC, whatever the time zone; a value that
# is not a number of seconds is refused where a PDF is written.
SOURCE_DATE_EPOCH=1700000000 TZ=America/New_York \
  "$PICTOOL" convert "$SAMPLES/bar.pic" "$T/dated.pdf" || fail "dated PDF"
grep -a -q '/CreationDate (D\?:\?20231114221320Z\?)' "$T/dated.pdf" ||
  fail "SOURCE_DATE_EPOCH: $(grep -a CreationDate "$T/dated.pdf")"
sleep 1
SOURCE_DATE_EPOCH=1700000000 "$PICTOOL" convert "$SAMPLES/bar.pic" "$T/dated2.pdf"
cmp -s "$T/dated.pdf" "$T/dated2.pdf" || fail "two dated PDFs differ"
for bad in -1 12abc 1e9 99999999999999999999; do
  SOURCE_DATE_EPOCH=$bad expect 4 "SOURCE_DATE_EPOCH" \
    "$PICTOOL" convert "$SAMPLES/bar.pic" "$T/bad.pdf"
done
[ ! -e "$T/bad.pdf" ] || fail "a refused SOURCE_DATE_EPOCH left an output"
# Only a PDF carries the date: SVG and PNG do not read it.
for out in bad.svg bad.png; do
  SOURCE_DATE_EPOCH=12abc expect 0 '' "$PICTOOL" convert "$SAMPLES/bar.pic" "$T/$out"
done
SOURCE_DATE_EPOCH=12abc expect 0 '' "$PICTOOL" convert --out-dir "$T/bad" "$SAMPLES/bar.pic"

finish "reproducible outputs"
