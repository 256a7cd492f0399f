#!/usr/bin/env bash
# Installs the library into a scratch prefix and builds a host project
# against it, once with find_package and once with pkg-config.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs pkg-config
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
configure_build "$work/build" -DRORAR_BUILD_TESTS=OFF -DRORAR_BUILD_TOOLS=OFF \
  -DCMAKE_INSTALL_PREFIX="$work/prefix"
cmake --install "$work/build" >/dev/null
cmake -S "$ROOT/tests/install" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
LD_LIBRARY_PATH="$work/prefix/lib" "$work/consumer/consumer"
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
cc $(pkg-config --cflags rorar_udi) "$ROOT/tests/install/consumer.c" \
  $(pkg-config --libs rorar_udi) -o "$work/pc-consumer"
LD_LIBRARY_PATH="$work/prefix/lib" "$work/pc-consumer"
echo "install ok: find_package and pkg-config"
