#!/usr/bin/env bash
# The Debian packages, built with dpkg-buildpackage from a copy of the tree,
# lintian-clean, installed and purged (tests/debian/packages_test.sh), and
# the desktop's own programs on them (tests/desktop/clients_test.sh). About
# a minute on two cores once the packages it needs are installed.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
# What dpkg-buildpackage needs (debian/control's Build-Depends without the
# test suites'), and what the installed packages are used with.
need_pkgs dpkg-dev debhelper dh-python python3-dev pybind11-dev lintian cmake make g++ pkgconf \
  libcairo2-dev libharfbuzz-dev \
  libgdk-pixbuf-2.0-dev libssl-dev bubblewrap shared-mime-info libglib2.0-bin \
  libgdk-pixbuf2.0-bin desktop-file-utils file man-db eog xvfb x11-utils x11-apps \
  dbus-daemon dbus-x11 python3 tumbler gir1.2-gnomedesktop-3.0 python3-gi \
  gir1.2-gtk-3.0 xauth gthumb ristretto qtbase5-dev qt6-base-dev okular-dev \
  libkf5kio-dev

BUILD=$BUILD_ROOT/debian
cmake -S "$ROOT" -B "$BUILD" -DRORAR_TEST_PACKAGES=ON >/dev/null
# The test's own lines (lintian's output, the packages and the times), and
# ctest's verdict.
export RORAR_DEBS=$BUILD_ROOT/debs
ctest --test-dir "$BUILD" -R '^debian_packages$' -V --timeout 600 |
  sed -n 's/^[0-9]*: //p; /tests passed, /p'
# The g++ tree of scripts/test.sh, for pictool's renders and the image
# tools the clients' test compares with.
configure_gcc_tree
run_labelled "$GCC_TREE" packages
