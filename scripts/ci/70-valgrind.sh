#!/usr/bin/env bash
# The unit suite, and the C host that loads the shared library, under
# valgrind's memcheck: any error or leak fails. Uses the g++ tree of
# scripts/test.sh (brought up to date here).
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++ valgrind libgtest-dev googletest libcairo2-dev libharfbuzz-dev pkg-config

dir=$GCC_TREE
configure_gcc_tree
vg() {
  valgrind -q --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes "$@"
}
found=0
for suite in "$dir"/tests/unit/*; do
  [ -f "$suite" ] && [ -x "$suite" ] || continue
  found=1
  log "valgrind $(basename "$suite")"
  (cd "$ROOT" && RORAR_TEST_DATA=$ROOT/tests/data vg "$suite" --gtest_brief=1)
done
[ "$found" -eq 1 ] || { echo "no unit suite built in $dir" >&2; exit 1; }
# The C host loads the shared library with dlopen, as a viewer does.
if [ -x "$dir/tests/abi/c_host_example" ]; then
  log "valgrind c_host_example"
  vg "$dir/tests/abi/c_host_example" "$dir/filter/librorar_udi.so" \
    "$ROOT/tests/abi/tiny.pic"
fi
echo "valgrind: no errors"
