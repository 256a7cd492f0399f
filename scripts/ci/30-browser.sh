#!/usr/bin/env bash
# What Chromium draws, the tests of ctest label browser but the web, web
# app and charts' checks (tests/web/render_test.js), in the g++ tree of
# scripts/test.sh. About 5 seconds once it is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs chromium fonts-liberation fonts-dejavu-core fontconfig cmake make g++ \
  libcairo2-dev libharfbuzz-dev pkg-config libgtest-dev
need_puppeteer

BUILD=$GCC_TREE
configure_gcc_tree
run_labelled "$BUILD" browser -LE '^(web|webapp)$' -E '^charts_'
