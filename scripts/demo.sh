#!/usr/bin/env bash
# The main command: builds pictool and the filter (Release, in build/demo)
# and converts the bar chart sample to SVG and PNG in out/.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

need_pkgs cmake make g++ libcairo2-dev libharfbuzz-dev pkg-config fonts-liberation

DEMO=${RORAR_DEMO_BUILD:-$BUILD_ROOT/demo}
log "building pictool (Release) in $DEMO"
configure_build "$DEMO" -DCMAKE_BUILD_TYPE=Release -DRORAR_BUILD_TESTS=OFF

mkdir -p "$ROOT/out"
"$DEMO/tools/pictool" convert "$ROOT/samples/bar.pic" "$ROOT/out/bar.svg"
"$DEMO/tools/pictool" convert "$ROOT/samples/bar.pic" "$ROOT/out/bar.png"
log "converted samples/bar.pic"
echo "$ROOT/out/bar.svg"
echo "$ROOT/out/bar.png"
