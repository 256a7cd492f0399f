#!/usr/bin/env bash
# Under ThreadSanitizer: the thread suite (64 instances on 16 threads), the
# cairo writers drawing texts on eight threads at once, and a batch of
# pictool on eight threads converting large text-heavy pictures to PNG and
# to PDF, each file the same as converted alone.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make clang libclang-rt-14-dev libgtest-dev googletest \
  libcairo2-dev libharfbuzz-dev pkg-config fonts-liberation

dir=$BUILD_ROOT/tsan
cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRORAR_SANITIZE=thread >/dev/null
cmake --build "$dir" -j "$JOBS" --target thread_tests render_thread_tests pictool \
  pic_mutants rorar_udi -- --no-print-directory >/dev/null 2>"$dir.log" ||
  { cat "$dir.log" >&2; exit 1; }
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp"
"$dir/tests/evidence/thread_tests"
"$dir/tests/evidence/render_thread_tests"

# pictool's batch: eight copies each of a text-heavy picture and of one of
# every kind of object, on eight threads, against the same files converted
# one at a time. ThreadSanitizer watches every lock that cairo takes: small
# pictures here, the large ones in the command-line test.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gen" "$work/in"
"$dir/testkit/pic_mutants" -s 64 "$work/gen" 0 >/dev/null

for i in 1 2 3 4 5 6 7 8; do
  cp "$work/gen/large-texts.pic" "$work/in/texts-$i.pic"
  cp "$work/gen/large-every.pic" "$work/in/every-$i.pic"
done
SECONDS=0
for format in png pdf; do
  for jobs in 1 8; do
    timeout 900 "$dir/tools/pictool" convert --format "$format" -j "$jobs" \
      --out-dir "$work/$format-$jobs" "$work"/in/*.pic >"$work/out" ||
      { cat "$work/out" >&2; echo "pictool -j $jobs to $format failed" >&2; exit 1; }
    grep -qx "converted 16, failed 0" "$work/out" ||
      { cat "$work/out" >&2; exit 1; }
  done
  diff -r "$work/$format-1" "$work/$format-8" >/dev/null ||
    { echo "pictool -j 8 to $format: not the files of -j 1" >&2; exit 1; }
done
echo "ThreadSanitizer: thread suite, cairo writers and pictool -j 8 ok (batches in ${SECONDS} s)"
