#!/usr/bin/env bash
# The Debian packages as a user gets them. Builds them with
# `dpkg-buildpackage -b` from a copy of the source tree (its files that git
# tracks or would track, as they are in the work tree), so that the tree
# stays clean; lintian must report no error and no warning. Then installs
# them with dpkg inside bubblewrap, over temporary overlays of /usr, /etc and
# /var and a copy of dpkg's database, so that the maintainer scripts and
# Debian's triggers run for real and the machine is left as it was; there, the installed files are used as
# a desktop and a developer use them, and the packages are purged again.
#   packages_test.sh SOURCE_DIR [JOBS]   (JOBS: the build's, by default all cores)
# With RORAR_DEBS set, the packages are also left in that folder.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --installed ]; then
  # packages_test.sh --installed SOURCE_DIR: in the sandbox, the packages
  # just installed.
  SOURCE=$2
  SAMPLES=$SOURCE/samples
  source "$HERE/../../testkit/checks.sh"
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  libdir=/usr/lib/$multiarch
  clean_env=(env -i "PATH=$PATH" "HOME=$T/home" "XDG_DATA_DIRS=/usr/share"
    "XDG_DATA_HOME=$T/home/.local/share" "XDG_CONFIG_HOME=$T/home/.config")
  mkdir -p "$T/home"

  # pictool converts a sample, finding the filter in the system's library
  # folder, and its other names are there.
  pictool convert "$SAMPLES/bar.pic" "$T/bar.png" || fail "pictool convert to PNG"
  [ "$(od -An -tx1 -N4 "$T/bar.png" | tr -d ' ')" = 89504e47 ] || fail "pictool wrote no PNG"
  pic2svg "$SAMPLES/pie.pic" "$T/pie.svg" && grep -q '<svg' "$T/pie.svg" || fail "pic2svg"
  man -w pic2png >/dev/null 2>&1 || fail "no manual page for pic2png"

  # The MIME database, updated by shared-mime-info's trigger, types a chart
  # by its content under any name, and a PNG named .pic as a PNG.
  cp "$SAMPLES/line.pic" "$T/chart.dat"
  cp "$T/bar.png" "$T/picture.pic"
  # Where another type claims *.pic (KDE's image/x-hdr and image/x-pic),
  # GIO gives a PNG so named that type, by its name: it must only not be
  # called a chart.
  png_pic=image/png
  grep -v ':image/x-lotus-pic:' /usr/share/mime/globs2 | grep -q ':\*\.pic$' && png_pic='!image/x-lotus-pic'
  while read -r name want; do
    got=$("${clean_env[@]}" gio info -a standard::content-type "$T/$name" |
      sed -n 's/^ *standard::content-type: //p')
    if [[ $want == '!'* ]]; then
      [ "$got" != "${want#!}" ] || fail "the MIME database types $name as '$got'"
    else
      [ "$got" = "$want" ] || fail "the MIME database types $name as '$got', not $want"
    fi
  done <<CASES
chart.dat image/x-lotus-pic
picture.pic $png_pic
CASES
  [ "$(file -b -m /usr/share/rorar_udi/magic/lotus-pic.magic "$T/chart.dat")" = \
    "Lotus 1-2-3 chart (PIC)" ] || fail "file(1) with the magic fragment"

  # gdk-pixbuf's trigger has put the loader into the loader cache, and
  # gdk-pixbuf draws a chart through it.
  cache=$(find "$libdir/gdk-pixbuf-2.0" -name loaders.cache)
  grep -q '/libpixbufloader-pic\.so"' "$cache" || fail "the loader cache lacks the PIC loader"
  "${clean_env[@]}" gdk-pixbuf-thumbnailer -s 128 "$T/chart.dat" "$T/pixbuf.png" ||
    fail "gdk-pixbuf did not load a chart"

  # The thumbnailer names the installed pictool, and its Exec line makes a
  # thumbnail.
  entry=/usr/share/thumbnailers/lotus-pic.thumbnailer
  grep -qx 'TryExec=/usr/bin/pictool' "$entry" || fail "the thumbnailer's TryExec"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [[ $exec_line == "/usr/bin/pictool "* ]] || fail "the thumbnailer runs $exec_line"
  exec_line=${exec_line//%s/128}
  exec_line=${exec_line//%i/$T/chart.dat}
  ${exec_line//%o/$T/thumbnail.png} && [ -s "$T/thumbnail.png" ] ||
    fail "the thumbnailer's Exec line made no thumbnail"

  # The distribution's pkg-config file names /usr itself; the example host
  # comes with the development files.
  [ "$(pkg-config --variable=prefix rorar_udi)" = /usr ] ||
    fail "rorar_udi.pc's prefix is $(pkg-config --variable=prefix rorar_udi)"
  [ -f /usr/share/doc/librorar-udi-dev/examples/c_host.c ] || fail "no examples/c_host.c in librorar-udi-dev"

  # file(1) knows charts after the one step that the MIME package's
  # description and the manual page give.
  step='cat /usr/share/rorar_udi/magic/lotus-pic.magic >>/etc/magic'
  dpkg-query -W -f '${Description}' lotus-pic-mime | grep -qF "$step" ||
    fail "lotus-pic-mime's description does not say: $step"
  LC_ALL=C man pictool 2>/dev/null | grep -qF "$step" || fail "man pictool does not say: $step"
  [ "$(file -b "$T/chart.dat")" != "Lotus 1-2-3 chart (PIC)" ] || echo "file(1) knew charts before"
  bash -c "$step" && [ "$(file -b "$T/chart.dat")" = "Lotus 1-2-3 chart (PIC)" ] ||
    fail "file(1) after '$step': $(file -b "$T/chart.dat")"
  # The programs that draw text as pictool draws it want its fonts.
  for package in pictool python3-lotuspic; do
    dpkg-query -W -f '${Recommends}' "$package" | grep -q fonts-liberation ||
      fail "$package does not recommend fonts-liberation"
  done

  # A host program builds against the development package with pkg-config
  # and with CMake's find_package, and runs.
  # shellcheck disable=SC2046 # pkg-config's words
  cc "$SOURCE/tests/install/consumer.c" $(pkg-config --cflags --libs rorar_udi) \
    -o "$T/consumer" && "$T/consumer" >/dev/null || fail "a host with pkg-config"
  cmake -S "$SOURCE/tests/install" -B "$T/consumer-cmake" >/dev/null &&
    cmake --build "$T/consumer-cmake" >/dev/null && "$T/consumer-cmake/consumer" >/dev/null ||
    fail "a host with find_package"

  # Debian's python3 imports lotuspic, which loads the system's filter and
  # draws a sample as pictool does.
  /usr/bin/python3 - "$SAMPLES/pie.pic" "$T/pie.svg" "$libdir" <<'PY' || fail "python3-lotuspic"
import sys, lotuspic
pic = lotuspic.read(sys.argv[1])
assert pic.svg().encode() == open(sys.argv[2], "rb").read(), "not pictool's SVG"
assert pic.info["filter"]["path"].startswith(sys.argv[3] + "/"), pic.info["filter"]
assert lotuspic.__file__.startswith("/usr/lib/python3/dist-packages/"), lotuspic.__file__
PY

  # A double click opens the chart in Eye of GNOME.
  bash "$HERE/../desktop/open_test.sh" --installed "$SAMPLES"
  case $? in
    0) ;;
    77) echo "gio open left out: open_test.sh skipped" ;;
    *) fail "gio open" ;;
  esac

  # Purged, the packages take their loader out of the cache and their type
  # out of the MIME database.
  mapfile -t ours < <(dpkg-query -W -f '${Package}\n' | grep -E '^(librorar-udi|pictool|lotus-pic|python3-lotuspic|qt[56]-image-formats-plugin-lotus-pic|okular-backend-lotus-pic)')
  dpkg --purge "${ours[@]}" >/dev/null || fail "dpkg --purge ${ours[*]}"
  grep -q libpixbufloader-pic "$cache" && fail "the loader is still in the cache"
  grep -q x-lotus-pic /usr/share/mime/types && fail "the MIME type is still known"
  finish "installed packages"
  exit
fi

SOURCE=$1
JOBS=${2:-$(nproc)}
for tool in dpkg-buildpackage dh lintian bwrap git gio gdk-pixbuf-thumbnailer file man \
  cc pkg-config cmake; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
source "$HERE/../../testkit/checks.sh"
SECONDS=0
mkdir "$T/src"
# A file deleted in the work tree, its deletion not yet committed, is left
# out.
git -C "$SOURCE" ls-files -z --cached --others --exclude-standard |
  (cd "$SOURCE" && while IFS= read -r -d '' f; do
    if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi
  done | tar --null -T - -cf -) | tar -x -C "$T/src" ||
  { echo "FAIL: copying the source tree" >&2; exit 1; }
# The tests are built and run by the test scripts; the package is built
# without them.
if ! (cd "$T/src" && DEB_BUILD_OPTIONS="nocheck parallel=$JOBS" \
  dpkg-buildpackage -b -us -uc -Pnocheck >"$T/build.log" 2>&1); then
  tail -30 "$T/build.log" >&2
  echo "FAIL: dpkg-buildpackage" >&2
  exit 1
fi
echo "dpkg-buildpackage: $SECONDS s"
built=$SECONDS
# The desktop programs' test takes them from there.
if [ -n "${RORAR_DEBS:-}" ]; then
  mkdir -p "$RORAR_DEBS" && rm -f "$RORAR_DEBS"/*.deb && cp "$T"/*.deb "$RORAR_DEBS/" ||
    fail "copying the packages to $RORAR_DEBS"
fi

changes=$(ls "$T"/*.changes)
# Every tag down to the pedantic ones is listed, and overridden tags (O:),
# each after its reason (N:); errors and warnings fail.
lintian --fail-on none --display-info --pedantic --show-overrides "$changes" >"$T/lintian.log" 2>"$T/lintian.err" ||
  fail "lintian did not run: $(cat "$T/lintian.err")"
grep -q '^[EW]:' "$T/lintian.log" && fail "lintian reports errors or warnings"
echo "lintian ($((SECONDS - built)) s):"
sed 's/^/  /' "$T/lintian.log"
[ -s "$T/lintian.log" ] || echo "  (nothing)"

echo "packages (bytes, installed KiB):"
for deb in "$T"/*.deb; do
  printf '  %-48s %8d %6d\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
done

# The install line of the README and of docs/desktop.md, run in the
# folder beside the packages, names every package built and no -dbgsym one.
for doc in README.md docs/desktop.md; do
  line=$(sed -n '/^sudo apt install \.\.\//,/[^\\]$/p' "$SOURCE/$doc" | tr -d '\\\n')
  [ -n "$line" ] || { fail "$doc has no install line"; continue; }
  mkdir -p "$T/beside" && cd "$T/beside" || exit 1
  # shellcheck disable=SC2086 # the line's globs
  named=$(for g in ${line#sudo apt install }; do
    [ -e "$g" ] || echo "MISSING $g"
    [ -e "$g" ] && basename "$g"
  done | sort)
  cd - >/dev/null || exit 1
  debs=$(for d in "$T"/*.deb; do
    [[ $d == *-dbgsym_* ]] || basename "$d"
  done | sort)
  [ "$named" = "$debs" ] || fail "$doc installs: $(echo $named), not: $(echo $debs)"
done

installed=$SECONDS
sandbox=(bwrap --dev-bind / /)
for d in /usr /etc /var; do
  sandbox+=(--overlay-src "$d" --tmp-overlay "$d")
done
# dpkg's database, which dpkg rewrites by renaming, is a copy of its own
# rather than an overlay: an overlay fails with ESTALE when the machine's
# database changes under it, as another apt-get may make it do.
cp -a /var/lib/dpkg "$T/dpkg"
sandbox+=(--bind "$T/dpkg" /var/lib/dpkg)
# shellcheck disable=SC2016 # the inner shell's parameters
"${sandbox[@]}" --die-with-parent --unshare-pid --proc /proc bash -c '
  log=$1 this=$2 source=$3
  shift 3
  dpkg -i "$@" >"$log" 2>&1 || { tail -20 "$log"; echo "FAIL: dpkg -i" >&2; exit 1; }
  bash "$this" --installed "$source"' _ "$T/dpkg.log" "$HERE/packages_test.sh" "$SOURCE" \
  "$T"/*.deb || fail "the installed packages"
echo "installed, checked and purged in $((SECONDS - installed)) s; $SECONDS s in all"
finish "Debian packages"
