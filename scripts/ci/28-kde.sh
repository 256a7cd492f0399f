#!/usr/bin/env bash
# KDE's programs and every Qt program on the Debian packages: QImageReader
# (Qt 5 and 6) over the samples, the real charts and hostile files, Qt's
# MIME types beside KDE's, Dolphin's thumbnails and double click, Gwenview
# and Okular (tests/desktop/kde_test.sh, label kde). It takes the packages
# that 27-debian.sh left in build/debs, or builds them when they are not
# there. dolphin, gwenview and okular come from their packages of those
# names, Dolphin's image thumbnailer from kio-extras, and KDE's image
# formats (Radiance, Softimage PIC) from kimageformat-plugins.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs dpkg-dev debhelper lintian cmake make g++ pkgconf libcairo2-dev \
  libgdk-pixbuf-2.0-dev libssl-dev qtbase5-dev qt6-base-dev okular-dev libkf5kio-dev \
  bubblewrap shared-mime-info file dolphin gwenview okular kio-extras \
  kimageformat-plugins xvfb xdotool dbus-daemon dbus-x11 python3 python3-gi \
  gir1.2-gtk-3.0

export RORAR_DEBS=$BUILD_ROOT/debs
if ! compgen -G "$RORAR_DEBS/qt5-image-formats-plugin-lotus-pic_*.deb" >/dev/null; then
  BUILD=$BUILD_ROOT/debian
  cmake -S "$ROOT" -B "$BUILD" -DRORAR_TEST_PACKAGES=ON >/dev/null
  ctest --test-dir "$BUILD" -R '^debian_packages$' --output-on-failure --timeout 600 |
    sed -n '/tests passed, /p'
fi
# The g++ tree of scripts/test.sh, for pictool's renders, the image tools
# and qimage_check.
configure_gcc_tree
run_labelled "$GCC_TREE" kde
