#!/usr/bin/env bash
# The web viewer: the filter and the SVG drawing built for WebAssembly with
# Emscripten, and the page of web/ around them.
#
#   scripts/web.sh build         builds the module and lays out the page in
#                                $BUILD_ROOT/web/site, and the same page as
#                                one file, $BUILD_ROOT/web/pic-viewer.html,
#                                that works opened from the disk (both
#                                printed at the end)
#   scripts/web.sh serve [PORT]  builds, then serves the page on
#                                http://127.0.0.1:PORT/ (default 8000)
#   scripts/web.sh pack          builds, then packs the module for web
#                                developers with `npm pack`:
#                                $BUILD_ROOT/web/lotus-pic-reader-*.tgz
#   scripts/web.sh bench [MIB]   decoding speed of the WebAssembly build under
#                                Node against the native build, on the same
#                                pictures of MIB MiB (default 8), and the
#                                module's sizes
#   scripts/web.sh bench-draw [MIB]  the page's drawing of pictures of MIB
#                                MiB (default 8; every opcode, lines, texts
#                                and chart, or the mixes of MIXES) in
#                                Chromium and Firefox ESR against pictool's
#                                PNG of the same width, best of RUNS
#                                (default 1)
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
  # WebAssembly's 128-bit SIMD, with Emscripten's SSE2 on top of it, so that
  # the filter's string scan takes its SSE2 path in the page too (texts read
  # more than twice as fast as with its portable loop). Every browser of the
  # last years has it: Chromium 91, Firefox 89, Safari 16.4.
  local simd='-msimd128 -msse2'
  emcmake cmake -S "$ROOT" -B "$WEB_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$simd" -DCMAKE_CXX_FLAGS="$simd" \
    -DRORAR_BUILD_TESTS=OFF -DRORAR_BUILD_TOOLS=OFF -Wno-dev \
    >"$WEB_BUILD.log" 2>&1 || { cat "$WEB_BUILD.log" >&2; return 1; }
  cmake --build "$WEB_BUILD" -j "$JOBS" --target pic_web partial_host write_pictures -- \
    --no-print-directory >/dev/null 2>"$WEB_BUILD.log" ||
    { cat "$WEB_BUILD.log" >&2; return 1; }
  rm -rf "$SITE"
  mkdir -p "$SITE/samples"
  # The charts that come with the viewer, for a first try on the empty page.
  cp "$ROOT"/samples/*.pic "$SITE/samples/"
  cp "$ROOT"/web/index.html "$ROOT"/web/style.css "$ROOT"/web/{app,worker,draw,draw_worker,zip,shape_list,pic_api,file_hint,sw}.js \
    "$ROOT"/web/manifest.webmanifest "$ROOT"/web/icon.svg "$ROOT"/web/icon-*.png \
    "$WEB_BUILD"/web/pic.js "$WEB_BUILD"/web/pic.wasm "$SITE"/
  # The service worker's cache is named after the files it keeps.
  local version
  version=$(cd "$SITE" && cat index.html style.css ./*.js pic.wasm manifest.webmanifest icon* |
    sha256sum | cut -c1-16)
  sed -i "s/@VERSION@/$version/" "$SITE/sw.js"
  # The same page as one file, for opening from the disk.
  node "$ROOT/web/single_file.js" "$SITE" "$WEB_BUILD/pic-viewer.html"
  # Beside the site's page too, where the site's page points to it when it
  # is opened from the disk.
  cp "$WEB_BUILD/pic-viewer.html" "$SITE/"
  echo "the page is in $SITE"
  echo "the single-file page is $WEB_BUILD/pic-viewer.html"
}

serve() {
  local port=${1:-8000}
  build
  echo "Serving the PIC viewer at http://127.0.0.1:$port/ (Ctrl-C stops it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$SITE"
}

# The npm package: web/npm's files, the page's pic.js as an ES module (the
# Node half of Emscripten's start-up kept out of it, which would look for
# __dirname and take over the process's error handlers, and its require()s
# of fs and path taken away: the package is handed the module's bytes and
# needs none of it), pic.wasm inside as base64, and pic_api.js.
pack() {
  build
  local out=$WEB_BUILD/npm
  rm -rf "$out"
  mkdir -p "$out"
  cp "$ROOT"/web/npm/{package.json,index.js,browser.js,core.js,worker.js,index.d.ts,README.md} \
    "$ROOT/LICENSE" "$SITE/pic.wasm" "$out"/
  {
    echo '// The PIC viewer'"'"'s module (Emscripten), as an ES module for the browser'"'"'s'
    echo '// way of starting: it is always handed the wasm bytes.'
    echo 'const process = undefined;'
    # No require() of Node's modules left for a bundler to look for.
    # Its closing lines for CommonJS and AMD go: an ES module exports it.
    sed -e 's/require("\(fs\|path\)")/{}/g' -e "/^if (typeof exports === 'object' && typeof module === 'object')/,\$d" \
      "$SITE/pic.js"
    echo 'export default createPicModule;'
  } >"$out/pic_module.js"
  {
    for f in shape_list pic_api; do sed '/^if (typeof module/,$d' "$ROOT/web/$f.js"; done
    cat "$ROOT/web/draw.js"
    echo 'export { picRead, openShapeList, textsOf, drawShapeList, fitView };'
  } >"$out/pic_api.js"
  printf "export default '%s';\n" "$(base64 -w0 "$SITE/pic.wasm")" >"$out/pic_wasm.js"
  rm -f "$WEB_BUILD"/lotus-pic-reader-*.tgz
  (cd "$out" && npm pack --pack-destination "$WEB_BUILD" --loglevel=error >/dev/null)
  echo "the npm package is $(ls "$WEB_BUILD"/lotus-pic-reader-*.tgz)"
}

bench() {
  local mib=${1:-8}
  build
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  cmake --build "$WEB_BUILD" -j "$JOBS" --target web_speed -- \
    --no-print-directory >/dev/null 2>"$WEB_BUILD.log" ||
    { cat "$WEB_BUILD.log" >&2; return 1; }
  need_pkgs g++ libbenchmark-dev libcairo2-dev libharfbuzz-dev pkg-config
  local native=$BUILD_ROOT/bench
  cmake -S "$ROOT" -B "$native" -DCMAKE_BUILD_TYPE=Release \
    -DRORAR_BUILD_BENCH=ON -DRORAR_BUILD_TESTS=OFF >/dev/null
  cmake --build "$native" -j "$JOBS" --target web_speed -- \
    --no-print-directory >/dev/null 2>"$native.log" ||
    { cat "$native.log" >&2; return 1; }
  log "MiB/s, best of 5 runs on pictures of $mib MiB"
  join <("$native/bench/web_speed" "$mib" 5 | awk '{ print $1 "/" $2, $3 }' | sort) \
    <(node "$WEB_BUILD/bench/web_speed.js" "$mib" 5 | awk '{ print $1 "/" $2, $3 }' | sort) |
    awk 'BEGIN { printf "%-18s %10s %10s %7s\n", "picture/measure", "native", "wasm", "ratio" }
         { printf "%-18s %10.1f %10.1f %7.2f\n", $1, $2, $3, $3 / $2 }'
  log "sizes (bytes, and gzip -9)"
  local f
  for f in "$SITE/pic.wasm" "$SITE/pic.js" "$SITE/pic_api.js" "$SITE/worker.js" "$SITE/draw.js" \
    "$SITE/app.js" "$WEB_BUILD/pic-viewer.html"; do
    printf '%-12s %8d %8d\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
  done
}

bench_draw() {
  local mib=${1:-8}
  build
  need_pkgs chromium firefox-esr fonts-liberation
  need_puppeteer
  configure_gcc_tree
  local work mix
  work=$(mktemp -d)
  # (An 8 MiB picture of polygons takes pictool minutes at this width: it
  # is left out unless MIXES names it.)
  local -a mixes pics=()
  read -r -a mixes <<<"${MIXES:-every lines texts chart}"
  for mix in "${mixes[@]}"; do
    node "$WEB_BUILD/tests/web/write_pictures.js" random 7 $((mib * 1048576)) "$work/$mix.pic" "$mix"
    pics+=("$work/$mix.pic")
  done
  # A copy of the page, which a build meanwhile leaves alone.
  cp -r "$SITE" "$work/site"
  node "$ROOT/bench/web_draw.js" "$work/site" "$GCC_TREE/tools/pictool" "$work" 1600 "${RUNS:-1}" \
    "${pics[@]}"
  rm -rf "$work"
}

case ${1:-} in
build) build ;;
serve) serve "${@:2}" ;;
pack) pack ;;
bench) bench "${@:2}" ;;
bench-draw) bench_draw "${@:2}" ;;
*)
  echo "usage: $0 build | serve [PORT] | pack | bench [MIB] | bench-draw [MIB]" >&2
  exit 4
  ;;
esac
