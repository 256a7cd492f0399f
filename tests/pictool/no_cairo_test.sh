#!/usr/bin/env bash
# A pictool built without cairo: SVG, trace and info as always; PNG and PDF
# refused with status 4 and the package that brings them.
#   no_cairo_test.sh SAMPLES_DIR [EMULATOR...] PICTOOL
set -uo pipefail
SAMPLES=$1
shift
source "$(dirname "$0")/../../testkit/checks.sh"

expect 0 '' "$@" convert "$SAMPLES/bar.pic" "$T/bar.svg"
head -c 5 "$T/bar.svg" | grep -q '<?xml' || fail "SVG output"
grep -q '<text [^>]*>Sales by quarter</text>' "$T/bar.svg" || fail "SVG keeps texts"
expect 0 '' "$@" trace "$SAMPLES/bar.pic"
grep -q '"routine"' "$T/out" || fail "trace output"
expect 0 '' "$@" info "$SAMPLES/bar.pic"
[ -s "$T/out" ] || fail "info output"

while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  expect 4 "writes no $what; .*libcairo2-dev" "$@" $args
done <<CASES
PNG|convert $SAMPLES/bar.pic $T/bar.png
PDF|convert --format pdf $SAMPLES/bar.pic $T/bar.out
PNG|convert --out-dir $T/many --format png $SAMPLES/bar.pic
CASES
[ ! -e "$T/bar.png" ] && [ ! -e "$T/bar.out" ] && [ ! -e "$T/many" ] ||
  fail "a refused format left a file behind"

finish "pictool without cairo"
