#!/usr/bin/env bash
# What scripts/test.sh tells of a run: a skipped test with the reason it
# gave, in the summary; and the README names every variable of the
# environment that the scripts read.
#   summary_test.sh CMAKE
set -uo pipefail
CMAKE=$1
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
source "$ROOT/testkit/checks.sh"

# A project of three tests: one passes, two skip, saying why or not.
mkdir "$T/project"
cat >"$T/project/CMakeLists.txt" <<'EOF_CMAKE'
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo fine")
add_test(NAME skips COMMAND sh -c "echo 'looking for a frobnicator'; echo 'SKIP: no frobnicator here'; exit 77")
add_test(NAME skips_silently COMMAND sh -c "exit 77")
set_tests_properties(skips skips_silently PROPERTIES SKIP_RETURN_CODE 77)
EOF_CMAKE
"$CMAKE" -S "$T/project" -B "$T/build" >/dev/null || { fail "configure"; finish "scripts' summary"; }
(
  source "$ROOT/scripts/lib/common.sh"
  JOBS=2 run_ctest "$T/build"
) >"$T/out" 2>&1
status=$?
[ "$status" = 0 ] || fail "a run with skipped tests exited $status: $(cat "$T/out")"
for line in "  skips: SKIP: no frobnicator here" "  skips_silently: it gave no reason"; do
  grep -qxF "$line" "$T/out" || fail "the summary lacks '$line': $(cat "$T/out")"
done
grep -q "passes:" "$T/out" && fail "the summary names a test that ran"

# Every variable that a script reads with a default (${NAME:-...}) is named
# in the README.
while IFS= read -r name; do
  grep -q "\`$name\`" "$ROOT/README.md" || fail "the scripts read $name, which the README does not name"
done < <(grep -rhoE '\$\{[A-Z][A-Z0-9_]*:-' "$ROOT/scripts" "$ROOT/.ci" | sed -E 's/^\$\{(.*):-$/\1/' | sort -u)

finish "scripts' summary"
