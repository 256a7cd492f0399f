#!/usr/bin/env bash
# The thread suite under ThreadSanitizer: 64 instances on 16 threads.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make clang libclang-rt-14-dev libgtest-dev googletest

dir=$BUILD_ROOT/tsan
cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRORAR_SANITIZE=thread -DRORAR_BUILD_TOOLS=OFF >/dev/null
cmake --build "$dir" -j "$JOBS" --target thread_tests -- --no-print-directory \
  >/dev/null 2>"$dir.log" || { cat "$dir.log" >&2; exit 1; }
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/evidence/thread_tests"
