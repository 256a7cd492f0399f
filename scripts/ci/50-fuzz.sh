#!/usr/bin/env bash
# The fuzz target under AddressSanitizer and UndefinedBehaviorSanitizer for
# a bounded time (RORAR_FUZZ_SECONDS, default 60), from a fresh seed corpus.
# Fails on any finding; the input is then copied to
# tests/data/fuzz-regressions for the replay test.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make clang libclang-rt-14-dev

seconds=${RORAR_FUZZ_SECONDS:-60}
dir=$BUILD_ROOT/fuzz
cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRORAR_SANITIZE=address,undefined -DRORAR_BUILD_FUZZ=ON \
  -DRORAR_BUILD_TESTS=OFF -DRORAR_BUILD_TOOLS=OFF >/dev/null
cmake --build "$dir" -j "$JOBS" --target pic_fuzzer pic_corpus -- --no-print-directory \
  >/dev/null 2>"$dir.log" || { cat "$dir.log" >&2; exit 1; }

corpus=$dir/corpus
artifacts=$dir/artifacts
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
# The seeds of testkit/seeds.cpp, and every PIC fixture and sample of the tree.
mapfile -t fixtures < <(find "$ROOT/tests" "$ROOT/samples" -name '*.pic' -type f 2>/dev/null | sort)
"$dir/fuzz/pic_corpus" "$corpus" "${fixtures[@]}"

log "fuzzing for $seconds s"
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$dir/fuzz/pic_fuzzer" -max_total_time="$seconds" -max_len=12288 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
  "$ROOT/tests/data/fuzz-regressions" >"$dir/fuzz.out" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)' \
  "$dir/fuzz.out" || true

found=$(find "$artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  grep -E 'ERROR|pic_fuzzer:|SUMMARY' "$dir/fuzz.out" | head -20 >&2 || true
  for input in "$artifacts"/*; do
    [ -e "$input" ] || continue
    cp "$input" "$ROOT/tests/data/fuzz-regressions/"
    echo "finding: tests/data/fuzz-regressions/$(basename "$input")" >&2
  done
  echo "the fuzz target found a fault (full output in $dir/fuzz.out)" >&2
  exit 1
fi
echo "fuzzing found nothing"
