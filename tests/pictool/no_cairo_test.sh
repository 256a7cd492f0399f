#!/usr/bin/env bash
# A pictool built without cairo: SVG, trace, info and data as always; PNG,
# PDF, thumbnails and --text-to-path refused with status 4 and the packages
# that bring them.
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
expect 0 '' "$@" data "$SAMPLES/bar.pic"
grep -q '"kind":"bar"' "$T/out" || fail "data output"
# What is refused names both libraries that bring it: cairo alone is not
# found without HarfBuzz.
expect 4 'cannot outline texts.*libcairo2-dev libharfbuzz-dev' "$@" convert --text-to-path "$SAMPLES/bar.pic" "$T/bar.svg"
expect 4 'draws no thumbnails.*libcairo2-dev libharfbuzz-dev' "$@" thumbnail "$SAMPLES/bar.pic" "$T/thumb.png"

while IFS='|' read -r what args; do
  # shellcheck disable=SC2086
  expect 4 "writes no $what; .*libcairo2-dev libharfbuzz-dev" "$@" $args
done <<CASES
PNG|convert $SAMPLES/bar.pic $T/bar.png
PDF|convert --format pdf $SAMPLES/bar.pic $T/bar.out
PNG|convert --out-dir $T/many --format png $SAMPLES/bar.pic
CASES
[ ! -e "$T/bar.png" ] && [ ! -e "$T/bar.out" ] && [ ! -e "$T/many" ] && [ ! -e "$T/thumb.png" ] ||
  fail "a refused format left a file behind"

finish "pictool without cairo"
