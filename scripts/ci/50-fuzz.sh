#!/usr/bin/env bash
# The fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer for
# a bounded time (RORAR_FUZZ_SECONDS, default 60), side by side, each from a
# fresh seed corpus: the filter's, the host's shared reading in every
# character set, and the gdk-pixbuf loader's when gdk-pixbuf is there; the
# first two with the opcodes' dictionary (fuzz/pic.dict). Fails on any
# finding; the input is then copied to tests/data/fuzz-regressions (the
# filter's, replayed by FuzzReplay), tests/data/host-fuzz-regressions (the
# host's, replayed by HostFuzzReplay) or tests/data/pixbuf-fuzz-regressions
# (the loader's, replayed by PixbufFuzzReplay); each folder also seeds every
# later run.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make clang libclang-rt-14-dev pkg-config libcairo2-dev libharfbuzz-dev \
  libgdk-pixbuf-2.0-dev

seconds=${RORAR_FUZZ_SECONDS:-60}
dir=$BUILD_ROOT/fuzz
cmake -S "$ROOT" -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRORAR_SANITIZE=address,undefined -DRORAR_BUILD_FUZZ=ON \
  -DRORAR_BUILD_TESTS=OFF -DRORAR_BUILD_TOOLS=OFF >/dev/null
targets=(pic_fuzzer host_fuzzer pic_corpus)
grep -q '^pixbuf_fuzzer:' "$dir/fuzz/Makefile" && targets+=(pixbuf_fuzzer)
cmake --build "$dir" -j "$JOBS" --target "${targets[@]}" -- --no-print-directory \
  >/dev/null 2>"$dir.log" || { cat "$dir.log" >&2; exit 1; }

# The seeds of testkit/seeds.cpp, and every PIC fixture and sample of the tree.
mapfile -t fixtures < <(find "$ROOT/tests" "$ROOT/samples" -name '*.pic' -type f 2>/dev/null | sort)
rm -rf "$dir/corpus" "$dir/artifacts" "$dir/host-corpus" "$dir/host-artifacts" \
  "$dir/pixbuf-corpus" "$dir/pixbuf-artifacts"
mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/host-corpus" "$dir/host-artifacts" \
  "$dir/pixbuf-corpus" "$dir/pixbuf-artifacts"
"$dir/fuzz/pic_corpus" "$dir/corpus" "${fixtures[@]}"
"$dir/fuzz/pic_corpus" --host "$dir/host-corpus" "${fixtures[@]}"
# The loader's: each fixture behind four control bytes, the three
# increments' lengths less one and the size asked (top bit set: the natural
# size): increments of 256 at the natural size, of 1, 7 and 256 at the
# natural size, and of 17, 1 and 65 at 32 by 9.
for f in "${fixtures[@]}"; do
  n=$(basename "$f" .pic)
  { printf '\377\377\377\377'; cat "$f"; } >"$dir/pixbuf-corpus/$n.natural"
  { printf '\000\006\377\200'; cat "$f"; } >"$dir/pixbuf-corpus/$n.1-7-256"
  { printf '\020\000\100\037'; cat "$f"; } >"$dir/pixbuf-corpus/$n.small"
done

# fuzz NAME FUZZER ARTIFACTS REGRESSIONS [FLAG...] CORPUS...: one target's
# run, its output in $dir/NAME.out; the findings copied to REGRESSIONS.
fuzz() {
  local name=$1 fuzzer=$2 artifacts=$3 regressions=$4
  shift 4
  local status=0
  # The cairo writers' font faces (host/font_faces.h) stay with their
  # thread from one picture to the next, one for every font name, weight and
  # slant met, and the fuzzers make up many names: the memory of the targets
  # that draw (the host's and the loader's) grows with them, hence the bound
  # on it.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0 \
    "$fuzzer" -max_total_time="$seconds" -max_len=12288 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$@" >"$dir/$name.out" 2>&1 || status=$?
  echo "$name:"
  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added)' \
    "$dir/$name.out" || true
  local found
  found=$(find "$artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    grep -E 'ERROR|_fuzzer:|SUMMARY' "$dir/$name.out" | head -20 >&2 || true
    mkdir -p "$regressions"
    for input in "$artifacts"/*; do
      [ -e "$input" ] || continue
      cp "$input" "$regressions/"
      echo "finding: ${regressions#"$ROOT"/}/$(basename "$input")" >&2
    done
    echo "$name found a fault (full output in $dir/$name.out)" >&2
    return 1
  fi
}

log "fuzzing for $seconds s"
dict=-dict=$ROOT/fuzz/pic.dict
fuzz fuzz "$dir/fuzz/pic_fuzzer" "$dir/artifacts" "$ROOT/tests/data/fuzz-regressions" \
  "$dict" "$dir/corpus" "$ROOT/tests/data/fuzz-regressions" >"$dir/fuzz.result" 2>&1 &
filter=$!
fuzz host-fuzz "$dir/fuzz/host_fuzzer" "$dir/host-artifacts" \
  "$ROOT/tests/data/host-fuzz-regressions" "$dict" "$dir/host-corpus" \
  "$ROOT/tests/data/host-fuzz-regressions" >"$dir/host-fuzz.result" 2>&1 &
host=$!
loader=
if [ -x "$dir/fuzz/pixbuf_fuzzer" ]; then
  regressions=$ROOT/tests/data/pixbuf-fuzz-regressions
  seeds=("$dir/pixbuf-corpus")
  [ -d "$regressions" ] && seeds+=("$regressions")
  fuzz pixbuf-fuzz "$dir/fuzz/pixbuf_fuzzer" "$dir/pixbuf-artifacts" "$regressions" \
    "${seeds[@]}" >"$dir/pixbuf-fuzz.result" 2>&1 &
  loader=$!
else
  echo "the gdk-pixbuf loader's target is not built (no gdk-pixbuf or cairo)"
fi
status=0
wait "$filter" || status=1
cat "$dir/fuzz.result"
wait "$host" || status=1
cat "$dir/host-fuzz.result"
if [ -n "$loader" ]; then
  wait "$loader" || status=1
  cat "$dir/pixbuf-fuzz.result"
fi
[ "$status" -eq 0 ] || exit 1
echo "fuzzing found nothing"
