#!/usr/bin/env bash
# The series that pictool data reads from the real charts beside the
# project (../shared/real-pic; for a clone, beside the checkout it was
# cloned from when that is a folder here) against their worksheets, read
# with gnumeric's ssconvert (tests/chart_data, label chart-data). A few
# seconds once the g++ tree is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs gnumeric python3 cmake make g++ libgtest-dev

real=$ROOT/../shared/real-pic
origin=$(git -C "$ROOT" remote get-url origin 2>/dev/null || true)
if [ ! -d "$real" ] && [ -n "$origin" ] && [ -d "$origin/../shared/real-pic" ]; then
  real=$(cd "$origin/../shared/real-pic" && pwd)
fi
configure_gcc_tree -DRORAR_REAL_CHARTS="$real"
run_labelled "$GCC_TREE" chart-data
