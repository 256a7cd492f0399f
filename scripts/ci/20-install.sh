#!/usr/bin/env bash
# Installs as a package would, into a scratch prefix with a multiarch
# library folder. tests/install/install_test.sh on that tree: a host project
# builds against the install moved elsewhere, once with find_package and
# once with pkg-config; every relative link of the installed documents
# resolves; removing what install_manifest.txt lists leaves nothing but
# folders. Then, with the build tree deleted, the installed pictool and
# pic2svg still convert a sample, and no installed file names the build
# tree. Budget: about 40 seconds.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs pkg-config libcairo2-dev libharfbuzz-dev shared-mime-info
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix
libdir=lib/$(gcc -print-multiarch)
configure_build "$work/build" -DRORAR_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$libdir"
bash "$ROOT/tests/install/install_test.sh" cmake "$work/build" gcc
cmake --install "$work/build" >/dev/null

cp "$work/build/install_manifest.txt" "$work/manifest"
rm -rf "$work/build"
grep -rlF "$work/build" "$prefix" && fail "installed files name the build tree"
runpath=$(readelf -d "$prefix/bin/pictool" | grep -E 'R(UN)?PATH') || fail "pictool has no RUNPATH"
[[ $runpath == *"[\$ORIGIN/../$libdir]"* ]] || fail "pictool's RUNPATH: $runpath"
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
echo "install ok: find_package, pkg-config, moved; the documents; removed by the manifest;" \
  "the installed pictool without the build tree"
