#!/usr/bin/env bash
# Builds the library, its host side and tools, and runs the test suites:
# natively with g++ and with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and on 32-bit big-endian powerpc under
# qemu-user. Installs what is missing (as root).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

need_pkgs cmake make g++ clang libgtest-dev googletest libcairo2-dev libharfbuzz-dev \
  pkg-config g++-powerpc-linux-gnu qemu-user shared-mime-info libglib2.0-bin file \
  fonts-liberation fonts-dejavu-core fontconfig nlohmann-json3-dev libssl-dev \
  python3 mandoc libgdk-pixbuf-2.0-dev libgdk-pixbuf2.0-bin xdg-utils gettext \
  libfile-mimeinfo-perl chromium
# The page's drawing against pictool's (web.drawing) runs in Chromium
# through puppeteer-core.
need_puppeteer

log "native, g++"
configure_gcc_tree
run_ctest "$GCC_TREE"

log "native, clang"
configure_build "$BUILD_ROOT/clang" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
run_ctest "$BUILD_ROOT/clang"

log "AddressSanitizer and UndefinedBehaviorSanitizer (Debug)"
configure_build "$BUILD_ROOT/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DRORAR_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest "$BUILD_ROOT/asan"

log "powerpc (32-bit big-endian) under qemu-ppc"
configure_build "$BUILD_ROOT/ppc" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/powerpc-linux-gnu.cmake"
run_ctest "$BUILD_ROOT/ppc"

log "all suites passed"
