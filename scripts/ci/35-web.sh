#!/usr/bin/env bash
# The web viewer: the WebAssembly module built with Emscripten
# (scripts/web.sh build), then the tests of ctest label web in the g++ tree
# of scripts/test.sh (tests/web/web_test.sh module and page), and the table
# of damaged and edge files through every front end with the module among
# them (tests/frontends/verdicts_test.sh). About 25 seconds on 2 cores once
# the packages are installed and the g++ tree is built (the Emscripten
# build takes about 15 of them); installing emscripten, chromium and
# puppeteer-core on a fresh machine adds a minute or two.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs chromium emscripten node-acorn fonts-liberation python3 cmake make g++ \
  libcairo2-dev libharfbuzz-dev pkg-config libgtest-dev
need_puppeteer

BUILD=$GCC_TREE
configure_gcc_tree
log "WebAssembly build"
bash "$ROOT/scripts/web.sh" build
export RORAR_WEB_BUILD=$BUILD_ROOT/web
run_labelled "$BUILD" web
run_labelled "$BUILD" frontends
