#!/usr/bin/env bash
# Line and branch coverage of filter/ by every suite, measured with gcov and
# printed with gcovr. A measurement: it never fails on the figures.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++ gcovr libgtest-dev googletest libcairo2-dev libharfbuzz-dev pkg-config

dir=$BUILD_ROOT/coverage
find "$dir" -name '*.gcda' -delete 2>/dev/null || true
# Atomic counters: the thread suite runs the filter on 16 threads at once.
flags="--coverage -fprofile-update=atomic"
configure_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=gcc \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage
# The instrumentation adds exported symbols and writable data of its own, so
# the library's symbol checks are left out here.
run_ctest "$dir" -E '^abi\.(exports|needed|nodata)$' >/dev/null ||
  echo "some suites failed; coverage of what ran:"

cd "$ROOT"
report() {
  gcovr --root "$ROOT" --object-directory "$dir" --filter "$ROOT/filter/" \
    --exclude-directories '.*/CMakeFiles/[0-9.]+$' --exclude-unreachable-branches \
    "$@" 2>>"$dir/gcovr.log"
}
: >"$dir/gcovr.log"
log "coverage of filter/"
report --print-summary --txt "$dir/lines.txt" --branches --txt "$dir/branches.txt" |
  grep -E '^(lines|branches):'
report --txt "$dir/lines.txt"
report --branches --txt "$dir/branches.txt"
log "lines per file, with the lines never run"
cat "$dir/lines.txt"
log "branches per file, with the lines that have a branch never taken"
cat "$dir/branches.txt"
