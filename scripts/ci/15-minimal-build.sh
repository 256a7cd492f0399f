#!/usr/bin/env bash
# The plain build on a machine with a compiler and CMake alone: no cairo
# (pkg-config finds nothing), no GoogleTest, no Google Benchmark, no OpenSSL. The
# library and a pictool that writes SVG are built, the configure step says
# what is left out and why, and the tests that need nothing optional run,
# among them the SVG conversion of a sample and PNG and PDF refused with
# status 4. Budget: about 30 seconds.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PKG_CONFIG_LIBDIR='' PKG_CONFIG_PATH=''
cmake -S "$ROOT" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DRORAR_BUILD_BENCH=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON >"$work/configure.log"
summary=$(grep -- '-- rorar_udi builds: ' "$work/configure.log") ||
  { cat "$work/configure.log" >&2; echo "FAIL: no summary line" >&2; exit 1; }
echo "$summary"
for part in 'pictool (SVG only)' "pictool's PNG and PDF (no cairo or HarfBuzz: install libcairo2-dev libharfbuzz-dev)" \
  'the GoogleTest suites (no GoogleTest' 'benchmarks (no Google Benchmark' \
  'the SHA-256 of info, validate and lotuspic (no libcrypto'; do
  [[ $summary == *"$part"* ]] || { echo "FAIL: summary lacks: $part" >&2; exit 1; }
done
cmake --build "$work/build" -j "$JOBS" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
if readelf -d "$work/build/tools/pictool" | grep -qE 'NEEDED.*(cairo|crypto)'; then
  echo "FAIL: pictool links an optional library" >&2
  exit 1
fi
run_ctest "$work/build"
[[ $(ctest --test-dir "$work/build" -N) == *pictool_no_cairo* ]] ||
  { echo "FAIL: the cairo-less pictool was not tested" >&2; exit 1; }
echo "minimal build ok: library and SVG-only pictool, with no cairo, GoogleTest, Google Benchmark or OpenSSL"
