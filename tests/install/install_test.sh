#!/usr/bin/env bash
# The install of a build tree, as a host project and a reader meet it:
# - installed with --prefix into a scratch folder, then moved elsewhere: a
#   host project still builds against it and runs, once with find_package
#   (tests/install/CMakeLists.txt) and once with pkg-config, whose flags
#   name the moved folders;
# - every relative link of every installed .md file, and every document of
#   docs/ that the installed manual page names, is an installed file;
# - removing what install_manifest.txt lists leaves folders and nothing
#   else, and update-mime-database run again forgets the type.
#
#   install_test.sh CMAKE BUILD_DIR CC
set -uo pipefail
CMAKE=$1
BUILD=$2
CC=$3
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../testkit/checks.sh"

"$CMAKE" --install "$BUILD" --prefix "$T/first" >"$T/install.log" 2>&1 ||
  { cat "$T/install.log" >&2; fail "cmake --install"; exit 1; }
cp "$BUILD/install_manifest.txt" "$T/manifest"
mv "$T/first" "$T/moved"
P=$T/moved
pc=$(find "$P" -name rorar_udi.pc)
[ -n "$pc" ] || { fail "no rorar_udi.pc installed"; exit 1; }
libdir=$(dirname "$(dirname "$pc")")

# find_package, against the moved folder.
"$CMAKE" -S "$HERE" -B "$T/consumer" -DCMAKE_C_COMPILER="$CC" \
  -DCMAKE_PREFIX_PATH="$P" >"$T/consumer.log" 2>&1 &&
  "$CMAKE" --build "$T/consumer" >>"$T/consumer.log" 2>&1 ||
  { cat "$T/consumer.log" >&2; fail "find_package: the host project does not build"; }
[ -x "$T/consumer/consumer" ] && LD_LIBRARY_PATH=$libdir "$T/consumer/consumer" >/dev/null ||
  fail "find_package: the host project does not run"
grep -rlF "$T/first" "$T/consumer/CMakeCache.txt" && fail "find_package found the folder before the move"

# pkg-config, against the moved folder.
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH=$libdir/pkgconfig
  cflags=$(pkg-config --cflags rorar_udi) || fail "pkg-config --cflags"
  libs=$(pkg-config --libs rorar_udi) || fail "pkg-config --libs"
  include=$(sed -E 's/^-I([^ ]*).*/\1/' <<<"$cflags")
  [ "$(cd "$include" 2>/dev/null && pwd -P)" = "$(cd "$P/include/rorar_udi" && pwd -P)" ] ||
    fail "pkg-config --cflags gives $cflags, not the moved include folder"
  # shellcheck disable=SC2086 # the flags are words
  "$CC" $cflags "$HERE/consumer.c" $libs -o "$T/pc-consumer" 2>"$T/cc.log" ||
    { cat "$T/cc.log" >&2; fail "pkg-config: the host does not build"; }
  [ -x "$T/pc-consumer" ] && LD_LIBRARY_PATH=$libdir "$T/pc-consumer" >/dev/null ||
    fail "pkg-config: the host does not run"
fi

# The installed pictool, moved with the rest, loads the filter beside it
# and names it by its plain path, without the way there ("bin/../lib").
pictool=$(find "$P" -name pictool -type f -path '*/bin/*')
if [ -n "$pictool" ]; then
  "$pictool" info "$HERE/../../samples/bar.pic" >"$T/info" 2>&1 || fail "the installed pictool's info: $(cat "$T/info")"
  filter=$(sed -n 's/^filter: //p' "$T/info")
  [ "$filter" = "$(cd "$libdir" && pwd)/librorar_udi.so.1" ] || fail "info names the filter '$filter'"
fi

# The documents: every relative link of every installed .md file, with its
# #fragment dropped, and the documents of docs/ that the manual page names.
while IFS= read -r md; do
  while IFS= read -r link; do
    case $link in
    http://* | https://* | mailto:* | '#'* | '') continue ;;
    esac
    [ -e "$(dirname "$md")/${link%%#*}" ] || fail "${md#"$P"/}: the link $link is not installed"
  done < <(grep -oE '\]\([^) ]+\)' "$md" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u)
done < <(find "$P" -name '*.md')
license=$(find "$P" -name LICENSE -path '*/doc/*')
[ -n "$license" ] || fail "no LICENSE among the documents"
docdir=$(dirname "$license")
man=$(find "$P" -name pictool.1 -path '*/man1/*')
if [ -n "$man" ]; then
  for doc in $(grep -oE 'docs/[A-Za-z0-9_.-]+\.md' "$man" | sort -u); do
    [ -f "$docdir/$doc" ] || fail "the manual page names $doc, which is not installed"
  done
fi

# Removing by the manifest, of an install left in place.
"$CMAKE" --install "$BUILD" --prefix "$T/removed" >"$T/install.log" 2>&1 ||
  { cat "$T/install.log" >&2; fail "cmake --install"; exit 1; }
cp "$BUILD/install_manifest.txt" "$T/manifest"
R=$T/removed
mime=$(command -v update-mime-database)
[ -z "$mime" ] || [ ! -d "$R/share/mime/packages" ] || "$mime" "$R/share/mime" >/dev/null 2>&1
xargs -d '\n' rm -f <"$T/manifest"
[ -z "$mime" ] || [ ! -d "$R/share/mime" ] || "$mime" "$R/share/mime" >/dev/null 2>&1
left=$(find "$R" ! -type d ! -path "$R/share/mime/*")
[ -z "$left" ] || fail "left after removing by the manifest: $left"
grep -rlq 'lotus' "$R/share/mime" 2>/dev/null &&
  fail "the MIME database still knows the type once rebuilt"
finish install
