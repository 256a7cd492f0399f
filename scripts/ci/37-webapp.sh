#!/usr/bin/env bash
# The web viewer as an app and as an npm package: the WebAssembly build and
# the package (scripts/web.sh pack), then the tests of ctest label webapp in
# the g++ tree of scripts/test.sh (tests/web/web_test.sh app and npm): the
# site and the single-file page driven in Debian's Chromium and Firefox ESR
# (Firefox through WebDriver BiDi) by tests/web/app_test.js - a file opened
# before the reader is ready, mouse drag, touch pan and pinch, the keyboard,
# remove and clear, the downloads against pictool and cairo, axe-core in
# every state, file:// in a normal profile, offline after a first visit,
# the pauses of the page under an 8 MiB picture - and the packed tarball in
# a fresh project (tests/web/npm_test.js). About 70 seconds on 2 cores once
# the packages are installed and the g++ tree is built.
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
