#!/usr/bin/env bash
# The benchmarks build and run, briefly, so that they never rot: small
# pictures, few pictool files, short runs. Timing figures never fail this
# check; the benchmark's own checks do (an allocation while reading, a
# restore that reads what it should not, a pictool conversion that fails,
# a command of pictool that fails on a large picture).
# About a minute on 2 cores, most of it the build.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"

need_pkgs cmake make g++ libbenchmark-dev libcairo2-dev libharfbuzz-dev pkg-config

DIR=$BUILD_ROOT/bench-ci
configure_build "$DIR" -DCMAKE_BUILD_TYPE=Release -DRORAR_BUILD_BENCH=ON \
  -DRORAR_BUILD_TESTS=OFF
RORAR_BENCH_PICTURE_KIB=256 RORAR_BENCH_PICTOOL_FILES=40 \
  "$DIR/bench/pic_bench" --benchmark_min_time=0.01
# pictool's peak memory on two small pictures: it runs, and every command
# but the PDF succeeds.
"$DIR/bench/peak_memory" 1 2
echo "benchmarks ok"
