#!/usr/bin/env bash
# The SVG in the programs people open it in: the tests of ctest label
# renderers (tests/renderers/renderers_test.sh), which draw every sample and
# real chart, as the default SVG and with --text-to-path, in librsvg,
# resvg, Inkscape, Batik, LibreOffice Draw, Chromium, Firefox ESR,
# ImageMagick and GraphicsMagick and hold each drawing against pictool's
# PNG. About 30 seconds on 15 cores and 80 on 2 once the packages are
# installed; installing them on a fresh machine adds a few minutes.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++ libcairo2-dev libharfbuzz-dev pkg-config fonts-liberation fontconfig \
  librsvg2-bin inkscape libbatik-java default-jre-headless libreoffice-draw imagemagick \
  graphicsmagick chromium firefox-esr dbus-daemon coreutils
need_puppeteer
# resvg from npm, as the lock file pins it, into tests/renderers/node_modules.
[ -d "$ROOT/tests/renderers/node_modules/@resvg/resvg-js" ] ||
  npm ci --prefix "$ROOT/tests/renderers" --ignore-scripts --no-audit --no-fund --loglevel=error

configure_gcc_tree
run_labelled "$GCC_TREE" renderers
