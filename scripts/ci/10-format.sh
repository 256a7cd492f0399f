#!/usr/bin/env bash
# The code follows .clang-format.
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs clang-format
cd "$ROOT"
git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting ok"
