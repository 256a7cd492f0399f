#!/usr/bin/env bash
# The thumbnailer as a desktop runs it, in GNOME's bubblewrap sandbox, over
# the samples and hostile input: tests/desktop/sandbox_test.sh (ctest label
# sandbox) in the g++ tree of scripts/test.sh. About 40 seconds on 2 cores.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++ libgtest-dev googletest libcairo2-dev libharfbuzz-dev pkg-config \
  fonts-liberation nlohmann-json3-dev libssl-dev python3 bubblewrap

BUILD=$GCC_TREE
configure_gcc_tree
run_labelled "$BUILD" sandbox
