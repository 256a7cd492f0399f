#!/usr/bin/env bash
# The web viewer as an app, in Debian's Chromium and Firefox ESR (Firefox
# driven through WebDriver BiDi): tests/web/app_test.js opens files before
# the reader is ready, drags, pans and pinches by mouse and touch, walks the
# gallery by keyboard, removes and clears, checks the downloads against
# pictool and cairo, runs axe-core in every state, opens the single-file
# page from file:// in a normal profile, reopens the page offline after a
# first visit, and measures the pauses of the page's thread while an 8 MiB
# picture is read, shown, zoomed and drawn as PNG. Then tests/web/npm_test.js
# installs the packed npm package into a fresh project, checks its
# declarations with TypeScript, reads every file with it under Node and
# runs a page that esbuild bundled with it in both browsers. About a minute
# and a half once the packages are installed and the g++ and WebAssembly
# trees are built.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

need_pkgs chromium firefox-esr emscripten node-acorn cmake make g++ libcairo2-dev \
  pkg-config libgtest-dev fonts-liberation
command -v node >/dev/null || need_pkgs nodejs
command -v npm >/dev/null || need_pkgs npm

BUILD=$BUILD_ROOT/gcc
configure_build "$BUILD" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

log "WebAssembly build, and the npm package"
bash "$ROOT/scripts/web.sh" pack
MODULE=$BUILD_ROOT/web/web

# puppeteer-core, axe-core, esbuild and TypeScript, pinned by the lock file,
# into tests/web/node_modules; no browser is fetched.
need=(puppeteer-core axe-core esbuild typescript)
missing=0
for p in "${need[@]}"; do
  [ -d "$ROOT/tests/web/node_modules/$p" ] || missing=1
done
if [ "$missing" = 1 ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$ROOT/tests/web" --ignore-scripts \
    --no-audit --no-fund --loglevel=error
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/seeds" "$WORK/edges"
node "$MODULE/write_pictures.js" seeds "$WORK/seeds"
source "$ROOT/testkit/edge_files.sh"
make_edge_files "$WORK/edges"
node "$MODULE/write_pictures.js" random 7 8388608 "$WORK/big-8mib.pic"

log "the app in Chromium and Firefox ESR"
# The edge files but the one whose name a seed picture has already.
edges=()
for f in "$WORK"/edges/*.pic; do
  [ "$(basename "$f")" = short-header.pic ] || edges+=("$f")
done
timeout 300 node "$ROOT/tests/web/app_test.js" "$BUILD_ROOT/web/site" \
  "$BUILD_ROOT/web/pic-viewer.html" "$BUILD/tools/pictool" "$BUILD/testkit/pngdiff" \
  "$WORK" "$WORK/big-8mib.pic" -- "$ROOT"/samples/*.pic "$WORK"/seeds/*.pic "${edges[@]}"

log "the npm package in a fresh project: TypeScript, Node, a bundled page"
timeout 120 node "$ROOT/tests/web/npm_test.js" "$(ls "$BUILD_ROOT"/web/lotus-pic-reader-*.tgz)" \
  "$BUILD/tools/pictool" "$WORK" "$ROOT"/samples/*.pic "$WORK"/seeds/*.pic "$WORK"/edges/*.pic
