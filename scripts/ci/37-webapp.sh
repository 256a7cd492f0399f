#!/usr/bin/env bash
# The web viewer as an app and as an npm package: the WebAssembly build and
# the package (scripts/web.sh pack), then the tests of ctest label webapp in
# the g++ tree of scripts/test.sh (tests/web/web_test.sh app and npm, which
# run tests/web/app_test.js and tests/web/npm_test.js). About 70 seconds on
# 2 cores once the packages are installed and the g++ tree is built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs chromium firefox-esr emscripten node-acorn fonts-liberation python3 cmake make \
  g++ libcairo2-dev libharfbuzz-dev pkg-config libgtest-dev
need_puppeteer

BUILD=$GCC_TREE
configure_gcc_tree
log "WebAssembly build, and the npm package"
bash "$ROOT/scripts/web.sh" pack
export RORAR_WEB_BUILD=$BUILD_ROOT/web
run_labelled "$BUILD" webapp
