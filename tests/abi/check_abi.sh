#!/usr/bin/env bash
# Checks the shared library as a host sees it, and the filter's objects:
#   exports  - the dynamic symbols are exactly tests/abi/exports.txt
#   needed   - the only NEEDED entry is the C library
#   nodata   - the filter's objects have no writable data, no static
#              constructors, no exception tables and no C++ runtime
# Usage: check_abi.sh CHECK NM READELF LIBRARY ARCHIVE
set -euo pipefail
check=$1 nm=$2 readelf=$3 lib=$4 archive=$5
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

case $check in
exports)
  # AddressSanitizer adds an __odr_asan marker for every exported object.
  got=$("$nm" -D --defined-only "$lib" | awk '{print $NF}' | grep -v '^__odr_asan' | sort)
  want=$(sort "$here/exports.txt")
  if [ "$got" != "$want" ]; then
    diff <(echo "$want") <(echo "$got") >&2 || true
    fail "exported symbols differ (< expected, > exported)"
  fi
  echo "exports: $(echo "$got" | wc -l) symbols, as listed"
  ;;
needed)
  needed=$("$readelf" -d "$lib" | awk '/NEEDED/ {print $NF}' | tr -d '[]')
  [ "$needed" = "libc.so.6" ] || fail "NEEDED entries: $needed"
  "$readelf" -d "$lib" | grep -q "SONAME.*librorar_udi.so.1" || fail "no SONAME"
  echo "needed: $needed; soname librorar_udi.so.1"
  ;;
nodata)
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && ar x "$archive")
  for obj in "$tmp"/*.o; do
    name=$(basename "$obj")
    # Sections that would hold writable or constructed state, or exceptions.
    "$readelf" -S -W "$obj" | awk -v f="$name" '
      {
        for (i = 1; i <= NF; i++) if ($i ~ /^\./) { sec = $i; break }
        if (sec ~ /^\.(data|bss|sdata|sbss|tbss|tdata|init_array|ctors|gcc_except_table)(\.|$)/ &&
            sec !~ /^\.data\.rel\.ro/) {
          size = $(i + 4)
          if (size !~ /^0+$/) { print f ": section " sec " of size 0x" size; bad = 1 }
        }
        sec = ""
      }
      END { exit bad }' || fail "writable or constructed state in $name"
    # No C++ runtime: no typeinfo, no personality routine, no operator new.
    if "$nm" "$obj" | grep -E ' (U|V|W|D|d|B|b|R|r) (_ZTI|_ZTS|__gxx_personality|_Znw|_Zdl|__cxa_)' >&2; then
      fail "C++ runtime symbols in $name"
    fi
  done
  # What the objects need from outside themselves comes from the C library.
  "$nm" --defined-only "$archive" | awk 'NF == 3 {print $3}' | sort -u >"$tmp/defined"
  extra=$("$nm" -u "$archive" | awk 'NF >= 2 {print $NF}' | sort -u |
    comm -23 - "$tmp/defined" |
    grep -v -E '^(malloc|calloc|free|memset|memcpy|memmove|memchr|strlen|_GLOBAL_OFFSET_TABLE_|__stack_chk_fail|__stack_chk_guard)$' || true)
  [ -z "$extra" ] || fail "the filter needs $extra"
  echo "nodata: $(ls "$tmp"/*.o | wc -l) objects without writable data or C++ runtime"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
