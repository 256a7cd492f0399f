#!/usr/bin/env bash
# The web viewer: the filter and the SVG drawing built for WebAssembly with
# Emscripten, and the page of web/ around them.
#
#   scripts/web.sh build         builds the module and lays out the page in
#                                $BUILD_ROOT/web/site (printed at the end)
#   scripts/web.sh serve [PORT]  builds, then serves the page on
#                                http://127.0.0.1:PORT/ (default 8000)
#
# The page needs nothing but static files: the site folder can be copied to
# any web server, or opened from one on the machine.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

WEB_BUILD=$BUILD_ROOT/web
SITE=$WEB_BUILD/site

build() {
  need_pkgs emscripten node-acorn cmake make nodejs
  # Emscripten's JavaScript optimiser takes acorn from Debian's Node folder,
  # which a Node of another origin does not search.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  mkdir -p "$WEB_BUILD"
  emcmake cmake -S "$ROOT" -B "$WEB_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DRORAR_BUILD_TESTS=OFF -DRORAR_BUILD_TOOLS=OFF -Wno-dev \
    >"$WEB_BUILD.log" 2>&1 || { cat "$WEB_BUILD.log" >&2; return 1; }
  cmake --build "$WEB_BUILD" -j "$JOBS" --target pic_web partial_host write_pictures -- \
    --no-print-directory >/dev/null 2>"$WEB_BUILD.log" ||
    { cat "$WEB_BUILD.log" >&2; return 1; }
  rm -rf "$SITE"
  mkdir -p "$SITE"
  cp "$ROOT"/web/index.html "$ROOT"/web/*.css "$ROOT"/web/*.js \
    "$WEB_BUILD"/web/pic.js "$WEB_BUILD"/web/pic.wasm "$SITE"/
  echo "the page is in $SITE"
}

serve() {
  local port=${1:-8000}
  build
  echo "Serving the PIC viewer at http://127.0.0.1:$port/ (Ctrl-C stops it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$SITE"
}

case ${1:-} in
build) build ;;
serve) serve "${@:2}" ;;
*)
  echo "usage: $0 build | serve [PORT]" >&2
  exit 4
  ;;
esac
