# shellcheck shell=bash
# Sourced by the tests of installed Debian packages: in_overlay [BWRAP
# ARGS...] -- CMD... runs CMD in bubblewrap over temporary overlays of /usr,
# /etc and /var, with a copy of dpkg's database of its own (dpkg rewrites
# it by renaming, which an overlay fails when the machine's database
# changes under it), so that dpkg -i and Debian's triggers run for real and
# the machine is left as it was. The BWRAP ARGS come before CMD.
in_overlay() {
  local db sandbox=(bwrap --dev-bind / /) d status
  db=$(mktemp -d)
  cp -a /var/lib/dpkg "$db/dpkg"
  for d in /usr /etc /var; do
    sandbox+=(--overlay-src "$d" --tmp-overlay "$d")
  done
  sandbox+=(--bind "$db/dpkg" /var/lib/dpkg --die-with-parent)
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    sandbox+=("$1")
    shift
  done
  shift
  "${sandbox[@]}" "$@"
  status=$?
  rm -rf "$db"
  return "$status"
}
