#!/usr/bin/env bash
# The code follows .clang-format; every shell script passes shellcheck (its
# warnings and errors); every JavaScript file parses (node --check).
set -euo pipefail
source "$(dirname "$0")/../lib/common.sh"
need_pkgs clang-format shellcheck
command -v node >/dev/null || need_pkgs nodejs
cd "$ROOT"
git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
# The scripts: by their name, or by the shell that their first line names.
mapfile -t scripts < <({
  git ls-files '*.sh'
  git ls-files -z | xargs -0 grep -lIE '^#!.*[/ ](ba)?sh$' 2>/dev/null || true
} | sort -u)
shellcheck -S warning "${scripts[@]}"
mapfile -t javascript < <(git ls-files '*.js' '*.mjs' '*.cjs' | grep -v '/node_modules/')
for f in "${javascript[@]}"; do
  node --check "$f"
done
echo "formatting ok: C and C++ formatted, ${#scripts[@]} shell scripts pass shellcheck," \
  "${#javascript[@]} JavaScript files parse"
