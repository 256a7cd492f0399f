#!/usr/bin/env bash
# lotuspic.batch on a local Dask cluster of N processes against
# pictool convert -j N, over the same collection of FILES charts (the
# samples and, when they are there, the real charts of ../shared/real-pic,
# copied round in folders of 500), in turn, RUNS pairs; prints each run's
# wall time and the ratio of each pair. Then the cost of a task: the batch
# with one file a task against its default of many.
#   bench/python_batch.sh [N [FILES [RUNS [FORMAT]]]]   (default 8 20000 3 svg)
# Needs the Release build of scripts/bench.sh's kind with the Python
# package: it makes one in build/bench-python.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
need_pkgs cmake make g++ libcairo2-dev libharfbuzz-dev libssl-dev pkg-config python3-dev \
  pybind11-dev python3-distributed fonts-liberation
N=${1:-8} FILES=${2:-20000} RUNS=${3:-3} FORMAT=${4:-svg}
DIR=$BUILD_ROOT/bench-python
configure_build "$DIR" -DCMAKE_BUILD_TYPE=Release -DRORAR_BUILD_TESTS=OFF \
  -DPython3_EXECUTABLE=/usr/bin/python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
charts=("$ROOT"/samples/*.pic)
for f in "$ROOT"/../shared/real-pic/*.[pP][iI][cC]; do
  [ -f "$f" ] && charts+=("$f")
done
for ((i = 0; i < FILES; i++)); do
  folder=$WORK/src/$((i / 500))
  [ -d "$folder" ] || mkdir -p "$folder"
  cp "${charts[i % ${#charts[@]}]}" "$folder/$i.pic"
done
export PYTHONPATH=$DIR/python
wall() { # wall seconds of a command, its output thrown away
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
batch() { rm -rf "$WORK/b"; /usr/bin/python3 -m lotuspic.batch --scheduler "local:$N" \
  --out-dir "$WORK/b" --format "$FORMAT" "$@" "$WORK/src"; }
pictool_j() { rm -rf "$WORK/p"; "$DIR/tools/pictool" convert --recursive -j "$N" \
  --out-dir "$WORK/p" --format "$FORMAT" "$WORK/src"; }
log "$FILES files, $N processes, $FORMAT: lotuspic.batch, pictool -j $N, ratio"
for ((r = 0; r < RUNS; r++)); do
  b=$(wall batch) p=$(wall pictool_j)
  printf '%8.2f s %8.2f s %6.2f\n' "$b" "$p" "$(echo "$b / $p" | bc -l)"
done
log "one file a task against the default, and the cost of a task"
for ((r = 0; r < RUNS; r++)); do
  one=$(wall batch --files-per-task 1) many=$(wall batch)
  printf '%8.2f s %8.2f s %8.3f ms of wall a task\n' "$one" "$many" \
    "$(echo "($one - $many) * 1000 / $FILES" | bc -l)"
done
