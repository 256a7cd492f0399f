# shellcheck shell=bash
# Sourced by the shell tests: a scratch folder $T removed at exit, fail to
# count a failed check, expect to run a command and check its status and
# standard error, and finish to end with the count.

T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS STDERR_PATTERN CMD...: runs CMD (stdout to $T/out, stderr to
# $T/err) and checks its exit status and that stderr matches the pattern
# ('' for an empty stderr).
expect() {
  local want=$1 pattern=$2
  shift 2
  "$@" >"$T/out" 2>"$T/err"
  local got=$?
  [ "$got" = "$want" ] || fail "$* exited $got, not $want: $(cat "$T/err")"
  if [ -z "$pattern" ]; then
    [ ! -s "$T/err" ] || fail "$* wrote to stderr: $(cat "$T/err")"
  else
    grep -qE -e "$pattern" "$T/err" || fail "$*: stderr lacks /$pattern/: $(cat "$T/err")"
  fi
}

# finish WHAT: the test's result, "WHAT: all checks passed" or the count.
finish() {
  [ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
  echo "$1: all checks passed"
}
