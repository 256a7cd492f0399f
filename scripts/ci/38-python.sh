#!/usr/bin/env bash
# The Python package lotuspic (python/), built in the g++ tree, and its
# tests under Debian's python3 and pytest (tests/python, ctest label
# python): the API against pictool on the samples, damaged files and the
# real charts beside the project when they are there, the errors, threads,
# the notebook of docs/ executed by nbconvert, the stubs under mypy,
# `pip install .` without the network, and Dask for real: a scheduler and
# two workers on 127.0.0.1, one of them killed during a run. The Debian
# package python3-lotuspic is tried in 27-debian.sh. About a minute.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs cmake make g++ pkgconf libcairo2-dev libharfbuzz-dev libssl-dev \
  fonts-liberation fonts-dejavu-core fontconfig python3-dev pybind11-dev \
  python3-pytest python3-distributed python3-pandas mypy python3-nbconvert \
  python3-nbformat python3-ipykernel python3-pip python3-setuptools python3-wheel

real=$ROOT/../shared/real-pic
origin=$(git -C "$ROOT" remote get-url origin 2>/dev/null || true)
if [ ! -d "$real" ] && [ -n "$origin" ] && [ -d "$origin/../shared/real-pic" ]; then
  real=$(cd "$origin/../shared/real-pic" && pwd)
fi
# Built for Debian's python3, whichever python3 comes first on the PATH.
configure_gcc_tree -DRORAR_REAL_CHARTS="$real" -DPython3_EXECUTABLE=/usr/bin/python3
# A tree that left the package out has no such test, and ctest would pass
# on none.
ctest --test-dir "$GCC_TREE" -N -L '^python$' | grep -q 'python_lotuspic' || {
  echo "FAIL: the g++ tree left the Python package out: cmake -S . -B $GCC_TREE says why" >&2
  exit 1
}
run_labelled "$GCC_TREE" python
