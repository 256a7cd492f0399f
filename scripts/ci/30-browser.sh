#!/usr/bin/env bash
# What Chromium draws: the samples' SVG in headless Chromium against
# pictool's cairo PNG, with the Liberation fonts and with the fallback set of
# testkit/fonts.sh (tests/web/render_test.js: of ctest label browser, all
# but the web and web app checks and the charts' check of 32-charts.sh), in
# the g++ tree of scripts/test.sh. About 5 seconds once it is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs chromium fonts-liberation fonts-dejavu-core fontconfig cmake make g++ \
  libcairo2-dev libharfbuzz-dev pkg-config libgtest-dev
need_puppeteer

BUILD=$GCC_TREE
configure_gcc_tree
run_labelled "$BUILD" browser -LE '^(web|webapp)$' -E '^charts_'
