#!/usr/bin/env bash
# Installs as a package would, into a scratch prefix with a multiarch
# library folder: a host project builds against the installed library, once
# with find_package and once with pkg-config; with the build tree deleted,
# the installed pictool and pic2svg still convert a sample; no installed
# file names the build tree; and removing what install_manifest.txt lists
# leaves nothing but empty folders. Budget: about 40 seconds.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs pkg-config libcairo2-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix
libdir=lib/$(gcc -print-multiarch)
configure_build "$work/build" -DRORAR_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$libdir"
cmake --install "$work/build" >/dev/null
cmake -S "$ROOT/tests/install" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
LD_LIBRARY_PATH="$prefix/$libdir" "$work/consumer/consumer"
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" cc \
  $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags rorar_udi) \
  "$ROOT/tests/install/consumer.c" \
  $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --libs rorar_udi) \
  -o "$work/pc-consumer"
LD_LIBRARY_PATH="$prefix/$libdir" "$work/pc-consumer"

cp "$work/build/install_manifest.txt" "$work/manifest"
rm -rf "$work/build"
grep -rlF "$work/build" "$prefix" && fail "installed files name the build tree"
runpath=$(readelf -d "$prefix/bin/pictool" | grep -E 'R(UN)?PATH') || fail "pictool has no RUNPATH"
[[ $runpath == *"[\$ORIGIN/../$libdir]"* ]] || fail "pictool's RUNPATH: $runpath"
[ -f "$prefix/share/doc/rorar_udi/LICENSE" ] || fail "no LICENSE among the docs"
"$prefix/bin/pictool" convert "$ROOT/samples/bar.pic" "$work/bar.svg"
head -c 5 "$work/bar.svg" | grep -q '<?xml' || fail "installed pictool: no SVG"
"$prefix/bin/pictool" convert "$ROOT/samples/bar.pic" "$work/bar.png"
[ "$(od -An -tx1 -N4 "$work/bar.png" | tr -d ' ')" = 89504e47 ] ||
  fail "installed pictool: no PNG"
"$prefix/bin/pic2svg" "$ROOT/samples/bar.pic" "$work/bar2.svg"
cmp -s "$work/bar.svg" "$work/bar2.svg" || fail "installed pic2svg differs from pictool"

if pkg-config --exists gdk-pixbuf-2.0; then
  grep -qx "$prefix/$libdir/gdk-pixbuf-2.0/.*/loaders/libpixbufloader-pic.so" "$work/manifest" ||
    fail "manifest lacks the gdk-pixbuf loader"
fi
for name in pictool pic2svg pic2png pic2pdf pic2raw pic2text; do
  grep -qx "$prefix/bin/$name" "$work/manifest" || fail "manifest lacks bin/$name"
done
xargs -d "\n" rm -f <"$work/manifest"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after removing by the manifest: $left"
echo "install ok: find_package, pkg-config, the installed pictool without the build tree, removed by the manifest"
