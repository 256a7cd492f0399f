#!/usr/bin/env bash
# The web viewer: the WebAssembly module built with Emscripten; the table of
# damaged and edge files through every front end with the module among them
# (ctest's frontend_verdicts); a host that registers only some routines run
# under Node; the module's reading compared with pictool's for every sample,
# fixture, seed picture and edge file (status, message, warning, SVG to the
# byte, the facts of info --json); then the page
# served by scripts/web.sh and driven in headless Chromium by the browser
# test. About 40 seconds once the packages are installed and the g++ tree is
# built (the emscripten build takes about 15 of them); installing emscripten,
# chromium and puppeteer-core on a fresh machine adds a minute or two.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

need_pkgs chromium emscripten node-acorn python3 cmake make g++ libcairo2-dev \
  pkg-config libgtest-dev
command -v node >/dev/null || need_pkgs nodejs
command -v npm >/dev/null || need_pkgs npm

# pictool and pngdiff from the g++ tree of scripts/test.sh.
BUILD=$BUILD_ROOT/gcc
configure_build "$BUILD" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
PICTOOL=$BUILD/tools/pictool
PNGDIFF=$BUILD/testkit/pngdiff

log "WebAssembly build"
bash "$ROOT/scripts/web.sh" build
MODULE=$BUILD_ROOT/web/web

WORK=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/seeds" "$WORK/edges"
node "$MODULE/write_pictures.js" seeds "$WORK/seeds"
# The files whose endings a reader must tell apart.
source "$ROOT/testkit/edge_files.sh"
make_edge_files "$WORK/edges"
node "$MODULE/write_pictures.js" random 7 2000000 "$WORK/big-2mb.pic"
mapfile -t fixtures < <(find "$ROOT/samples" "$ROOT/tests" -name '*.pic' -type f | sort)
mapfile -t regressions < <(find "$ROOT/tests/data/fuzz-regressions" -type f ! -name README | sort)
head -c 3000 /dev/urandom >"$WORK/noise.pic"

log "one table of files through every front end, the module among them"
# The g++ tree's test, given the module that was just built.
RORAR_WEB_MODULE_DIR=$MODULE run_ctest "$BUILD" -R '^frontend_verdicts$' -V |
  grep -E "left out|front ends' verdicts|FAIL"

log "a host with only some routines registered"
node "$MODULE/partial_host.js" "${fixtures[@]}" "$WORK"/seeds/*.pic

log "the module against pictool"
node "$ROOT/tests/web/identity.js" "$PICTOOL" "$MODULE" "${fixtures[@]}" \
  "$WORK"/seeds/*.pic "$WORK"/edges/*.pic ${regressions[@]+"${regressions[@]}"} "$WORK/noise.pic" \
  "$WORK/big-2mb.pic"

log "the page in headless Chromium"
# puppeteer-core only, pinned by the lock file, into tests/web/node_modules;
# it never fetches a browser: the test runs Debian's chromium.
if [ ! -d "$ROOT/tests/web/node_modules/puppeteer-core" ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$ROOT/tests/web" --ignore-scripts \
    --no-audit --no-fund --loglevel=error
fi
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash "$ROOT/scripts/web.sh" serve "$port" >"$WORK/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q '^Serving HTTP' "$WORK/serve.log" && break
  sleep 0.1
done
grep '^Serving the PIC viewer' "$WORK/serve.log"
# The edge files but the one whose name a seed picture has already.
edges=()
for f in "$WORK"/edges/*.pic; do
  [ "$(basename "$f")" = short-header.pic ] || edges+=("$f")
done
timeout 180 node "$ROOT/tests/web/browser.js" "http://127.0.0.1:$port/" \
  "$PICTOOL" "$PNGDIFF" "$WORK" "$WORK/big-2mb.pic" "$ROOT"/samples/*.pic \
  "$WORK"/seeds/*.pic "${edges[@]}"
