#!/usr/bin/env bash
# The Debian packages: built with dpkg-buildpackage from a copy of the tree,
# lintian with no error or warning, then installed with dpkg in a bubblewrap
# overlay of /usr, /etc and /var, where pictool, the MIME type, the loader,
# the thumbnailer, the development files and opening a chart in Eye of GNOME
# are tried, and purged (tests/debian/packages_test.sh). About 30 seconds
# on two cores once the packages it needs are installed.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
# What dpkg-buildpackage needs (debian/control's Build-Depends without the
# test suites'), and what the installed packages are used with.
need_pkgs dpkg-dev debhelper lintian cmake make g++ pkgconf libcairo2-dev \
  libgdk-pixbuf-2.0-dev libssl-dev bubblewrap shared-mime-info libglib2.0-bin \
  libgdk-pixbuf2.0-bin desktop-file-utils file man-db eog xvfb x11-utils x11-apps \
  dbus-daemon dbus-x11 python3

BUILD=$BUILD_ROOT/debian
cmake -S "$ROOT" -B "$BUILD" -DRORAR_TEST_PACKAGES=ON >/dev/null
# The test's own lines (lintian's output, the packages and the times), and
# ctest's verdict.
ctest --test-dir "$BUILD" -R '^debian_packages$' -V --timeout 600 |
  sed -n 's/^[0-9]*: //p; /tests passed, /p'
