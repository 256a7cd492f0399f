# shellcheck shell=bash
# Shared by the project's scripts: the source root, the build root, and
# installing missing Debian packages.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_ROOT=${RORAR_BUILD_ROOT:-$ROOT/build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

log() { printf '\n== %s\n' "$*"; }

# apt_get ARGS...: apt-get as the scripts run it: without questions, and
# waiting up to 15 minutes for the dpkg lock that another apt-get or dpkg
# may hold, rather than failing at once.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

# need_pkgs PKG...: installs the Debian packages that are missing (as root),
# or names them and fails. The package lists are updated once, only when
# an install fails without it: once for every script of a CI run, as the
# stamp apt-updated in the build root tells, or until they are a day old.
need_pkgs() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  log "installing ${missing[*]}"
  local install=(install -y -qq --no-install-recommends "${missing[@]}")
  apt_get "${install[@]}" >/dev/null 2>&1 && return 0
  local stamp=$BUILD_ROOT/apt-updated
  if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
    apt_get update -qq || return 1
    mkdir -p "$BUILD_ROOT" && touch "$stamp"
  fi
  apt_get "${install[@]}" >/dev/null || return 1
}

# need_puppeteer: Node and npm, and puppeteer-core with the lock file's
# other packages (axe-core, esbuild, TypeScript, Vite) as it pins them in
# tests/web/node_modules; it never fetches a browser: the browser checks
# run Debian's chromium and firefox-esr.
need_puppeteer() {
  command -v node >/dev/null || need_pkgs nodejs || return 1
  command -v npm >/dev/null || need_pkgs npm || return 1
  local p absent=0
  for p in puppeteer-core axe-core esbuild typescript vite; do
    [ -d "$ROOT/tests/web/node_modules/$p" ] || absent=1
  done
  [ "$absent" = 0 ] && return 0
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$ROOT/tests/web" --ignore-scripts \
    --no-audit --no-fund --loglevel=error
}

# The g++ tree of scripts/test.sh, which the checks of scripts/ci reuse.
GCC_TREE=$BUILD_ROOT/gcc
# configure_gcc_tree [CMAKE ARGS...]: configures and builds it (little to do
# once scripts/test.sh has built it).
configure_gcc_tree() {
  configure_build "$GCC_TREE" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ "$@"
}

# configure_build DIR [CMAKE ARGS...]: configures and builds one tree.
configure_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$JOBS" -- --no-print-directory >/dev/null 2>"$dir.log" ||
    { cat "$dir.log" >&2; return 1; }
}

# The labels of the tests that need more than the build: Chromium
# (browser), the WebAssembly build (web), bubblewrap and a minute (sandbox),
# the Python package's pytest with Dask (python), gnumeric for the real
# charts' worksheets (chart-data), the nine SVG renderers (renderers),
# KDE's programs on the Debian packages (kde). The scripts of scripts/ci
# run them.
OPTIONAL_LABELS='^(browser|web|sandbox|packages|python|chart-data|renderers|kde)$'

# run_ctest DIR [CTEST ARGS...]: runs one tree's suite, but the tests of
# OPTIONAL_LABELS.
run_ctest() {
  local out status=0
  out=$(mktemp)
  ctest --test-dir "$1" -j "$JOBS" --output-on-failure --timeout 600 \
    -LE "$OPTIONAL_LABELS" "${@:2}" | tee "$out" || status=$?
  tell_skipped "$1" "$out"
  rm -f "$out"
  return "$status"
}

# tell_skipped DIR CTEST_OUTPUT: the tests that ctest's run in DIR skipped,
# each with the reason it gave (the last line it printed), which ctest's
# own summary leaves out.
tell_skipped() {
  local names name reason
  names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$2")
  [ -n "$names" ] || return 0
  echo "Skipped tests, and why:"
  while IFS= read -r name; do
    reason=$(awk -v test="$name" '
      /^[0-9]+\/[0-9]+ Test: / { current = substr($0, index($0, "Test: ") + 6); output = 0; next }
      current != test { next }
      /^Output:$/ { output = 1; next }
      /^<end of output>$/ { print last; exit }
      output && NF && !/^-+$/ { last = $0 }' "$1/Testing/Temporary/LastTest.log" 2>/dev/null)
    echo "  $name: ${reason:-it gave no reason}"
  done <<<"$names"
}

# run_labelled DIR LABEL [CTEST ARGS...]: runs the tests of one label, with
# what they print.
run_labelled() {
  ctest --test-dir "$1" -j "$JOBS" --verbose --timeout 900 \
    -L "^$2\$" "${@:3}"
}
