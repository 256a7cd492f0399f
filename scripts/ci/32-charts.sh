#!/usr/bin/env bash
# Where texts land as Chromium draws pictool's SVG, on the samples and the
# real charts beside the project (../shared/real-pic; for a clone, beside
# the checkout it was cloned from when that is a folder here) when they are
# there (tests/charts/charts_test.sh). About 15 seconds once the g++ tree is
# built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs chromium fonts-liberation fontconfig cmake make g++ libcairo2-dev libharfbuzz-dev \
  pkg-config libgtest-dev
need_puppeteer

real=$ROOT/../shared/real-pic
origin=$(git -C "$ROOT" remote get-url origin 2>/dev/null || true)
if [ ! -d "$real" ] && [ -n "$origin" ] && [ -d "$origin/../shared/real-pic" ]; then
  real=$(cd "$origin/../shared/real-pic" && pwd)
fi
BUILD=$GCC_TREE
configure_gcc_tree \
  -DRORAR_REAL_CHARTS="$real"
run_labelled "$BUILD" browser -R '^charts_'
