# shellcheck shell=bash
# Sourced by the shell tests of the gdk-pixbuf loader, after SANITIZE and CC
# are set: QUERY, gdk-pixbuf's gdk-pixbuf-query-loaders (empty when it is not
# there), and outside CMD..., which runs one of gdk-pixbuf's own programs.
# Those are not built with the sanitizers that the module was built with:
# their runtimes go first.

QUERY=$(pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0 2>/dev/null)
[ -x "$QUERY" ] || QUERY=$(command -v gdk-pixbuf-query-loaders) || QUERY=

outside() { "$@"; }
if [ -n "$SANITIZE" ]; then
  preload=
  for rt in libasan.so libubsan.so; do
    p=$("$CC" -print-file-name=$rt)
    [ -e "$p" ] && preload="$preload $p"
  done
  outside() { LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0 "$@"; }
fi
