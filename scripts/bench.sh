#!/usr/bin/env bash
# The benchmarks: a Release build into build/bench, every benchmark, then
# the summary of ratios (decoder against the interface's least work per
# picture, checkpoint costs, memory per open file, pictool -j N against
# -j 1), and pictool's peak memory on pictures of lines of 8 and 200 MiB
# (RORAR_BENCH_PEAK_MIB sets other sizes; "none" skips it). Arguments go to
# the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter='Decode|Baseline'
# RORAR_BENCH_BUILD sets another build directory.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

need_pkgs cmake make g++ libbenchmark-dev libcairo2-dev libharfbuzz-dev pkg-config fonts-liberation

DIR=${RORAR_BENCH_BUILD:-$BUILD_ROOT/bench}
log "Release build in $DIR"
configure_build "$DIR" -DCMAKE_BUILD_TYPE=Release -DRORAR_BUILD_BENCH=ON \
  -DRORAR_BUILD_TESTS=OFF
log "benchmarks"
"$DIR/bench/pic_bench" --benchmark_repetitions=3 \
  --benchmark_enable_random_interleaving=true "$@"
if [ "${RORAR_BENCH_PEAK_MIB:-}" != none ]; then
  log "peak memory of pictool"
  # shellcheck disable=SC2086
  "$DIR/bench/peak_memory" ${RORAR_BENCH_PEAK_MIB:-8 200}
fi
