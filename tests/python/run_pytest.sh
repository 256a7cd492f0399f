#!/usr/bin/env bash
# run_pytest.sh PACKAGE_DIR PICTOOL REAL_CHARTS [PYTEST ARGS...]: the Python
# package's tests under Debian's python3, the package imported from
# PACKAGE_DIR (the build tree's), compared with PICTOOL. pytest's status 5,
# no test collected, is a failure here: a suite that finds nothing has
# tested nothing.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import pytest' 2>/dev/null ||
  { echo "SKIP: Debian's python3-pytest is not installed"; exit 77; }
PYTHONPATH=$(realpath "$1") LOTUSPIC_PICTOOL=$(realpath "$2") &&
  LOTUSPIC_REAL_CHARTS=$(realpath -m "$3") || exit 1
export PYTHONPATH LOTUSPIC_PICTOOL LOTUSPIC_REAL_CHARTS
export PYTHONDONTWRITEBYTECODE=1
unset SOURCE_DATE_EPOCH
shift 3
cd "$HERE" || exit 1
"$PYTHON" -m pytest -p no:cacheprovider -q "$@" .
status=$?
if [ "$status" = 5 ]; then
  echo "FAIL: pytest collected no test" >&2
  exit 1
fi
exit "$status"
