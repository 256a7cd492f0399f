#!/usr/bin/env bash
# The web viewer, from the build of `scripts/web.sh build` in the folder
# that RORAR_WEB_BUILD names (its module in web/, its page in site/):
#   module  a host that registers only some routines, under Node; then the
#           module's reading compared with pictool's for every sample,
#           fixture, seed picture and edge file (status, message, warning,
#           SVG to the byte, the facts of info --json);
#   page    the page served on 127.0.0.1 and driven in headless Chromium
#           by browser.js, with the Liberation fonts of testkit/fonts.sh;
#   app     the site and the single-file page driven in Debian's Chromium
#           and Firefox ESR by app_test.js, with the same fonts, under the
#           seeds, the samples, the edge files and a picture of 8 MiB;
#   npm     the tarball of `scripts/web.sh pack` in a fresh project
#           (npm_test.js): TypeScript, Node against pictool, a page bundled
#           by esbuild in both browsers.
#
#   web_test.sh module|page|app|npm PICTOOL PNGDIFF
#
# Exit status 77 when the build, Node, a browser or a package of tests/web's
# lock file is missing.
set -euo pipefail
MODE=$1
PICTOOL=$2
PNGDIFF=$3
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
skip() {
  echo "skipped: $*"
  exit 77
}

WEB=${RORAR_WEB_BUILD:-}
[ -n "$WEB" ] || skip "RORAR_WEB_BUILD names no build of scripts/web.sh"
MODULE=$WEB/web
PROGRAMS=$WEB/tests/web # the programs of these checks
[ -f "$MODULE/pic.wasm" ] && [ -f "$WEB/site/index.html" ] ||
  skip "no module in $MODULE: run scripts/web.sh build"
command -v node >/dev/null || skip "no node: install nodejs"

WORK=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The pictures: the seeds, the files whose endings a reader must tell apart,
# a picture of 2 MB, every fixture and sample, the fuzz findings, noise.
mkdir -p "$WORK/seeds" "$WORK/edges"
node "$PROGRAMS/write_pictures.js" seeds "$WORK/seeds"
source "$ROOT/testkit/edge_files.sh"
make_edge_files "$WORK/edges"
node "$PROGRAMS/write_pictures.js" random 7 2000000 "$WORK/big-2mb.pic"

case $MODE in
module)
  mapfile -t fixtures < <(find "$ROOT/samples" "$ROOT/tests" -name '*.pic' -type f | sort)
  mapfile -t regressions < <(find "$ROOT/tests/data/fuzz-regressions" -type f ! -name README | sort)
  head -c 3000 /dev/urandom >"$WORK/noise.pic"
  echo "== a host with only some routines registered"
  node "$PROGRAMS/partial_host.js" "${fixtures[@]}" "$WORK"/seeds/*.pic
  echo "== the module against pictool"
  node "$HERE/identity.js" "$PICTOOL" "$MODULE" "${fixtures[@]}" \
    "$WORK"/seeds/*.pic "$WORK"/edges/*.pic ${regressions[@]+"${regressions[@]}"} \
    "$WORK/noise.pic" "$WORK/big-2mb.pic"
  ;;
page)
  why=$(cd "$HERE" && node -e "process.stdout.write(require('./chromium').missing() || '')")
  [ -z "$why" ] || skip "$why"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$WEB/site" \
    >"$WORK/serve.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q '^Serving HTTP' "$WORK/serve.log" && break
    sleep 0.1
  done
  # The edge files but the one whose name a seed picture has already.
  edges=()
  for f in "$WORK"/edges/*.pic; do
    [ "$(basename "$f")" = short-header.pic ] || edges+=("$f")
  done
  timeout 180 node "$HERE/browser.js" "http://127.0.0.1:$port/" \
    "$PICTOOL" "$PNGDIFF" "$WORK" "$WORK/big-2mb.pic" "$ROOT"/samples/*.pic \
    "$WORK"/seeds/*.pic "${edges[@]}"
  ;;
app)
  why=$(cd "$HERE" && node -e "process.stdout.write(require('./app_harness').missing(['chromium', 'firefox']) || '')")
  [ -z "$why" ] || skip "$why"
  [ -f "$WEB/pic-viewer.html" ] || skip "no single-file page in $WEB: run scripts/web.sh build"
  node "$PROGRAMS/write_pictures.js" random 7 8388608 "$WORK/big-8mib.pic"
  # (8 MiB of polygons or of large texts take a browser, and cairo,
  # tens of seconds to draw: the mix of every opcode and the lines stand
  # for the big pictures here; scripts/web.sh bench-draw measures them all.)
  node "$PROGRAMS/write_pictures.js" random 7 8388608 "$WORK/lines-8mib.pic" lines
  edges=()
  for f in "$WORK"/edges/*.pic; do
    [ "$(basename "$f")" = short-header.pic ] || edges+=("$f")
  done
  timeout 600 node "$HERE/app_test.js" "$WEB/site" "$WEB/pic-viewer.html" "$PICTOOL" "$PNGDIFF" \
    "$WORK" "$WORK/big-8mib.pic" "$WORK/lines-8mib.pic" -- "$ROOT"/samples/*.pic "$WORK"/seeds/*.pic "${edges[@]}"
  ;;
npm)
  why=$(cd "$HERE" && node -e "process.stdout.write(require('./app_harness').missing(['chromium', 'firefox']) || '')")
  [ -z "$why" ] || skip "$why"
  command -v npm >/dev/null || skip "no npm: install npm"
  tarballs=("$WEB"/lotus-pic-reader-*.tgz)
  [ -f "${tarballs[0]}" ] || skip "no npm package in $WEB: run scripts/web.sh pack"
  timeout 120 node "$HERE/npm_test.js" "${tarballs[0]}" "$PICTOOL" "$WORK" \
    "$ROOT"/samples/*.pic "$WORK"/seeds/*.pic "$WORK"/edges/*.pic
  ;;
*)
  echo "usage: web_test.sh module|page|app|npm PICTOOL PNGDIFF" >&2
  exit 4
  ;;
esac
