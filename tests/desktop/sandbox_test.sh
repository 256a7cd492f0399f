#!/usr/bin/env bash
# The thumbnailer as a desktop runs it. Installs the build into a scratch
# prefix, reads the installed lotus-pic.thumbnailer, puts the size, input
# and output into its Exec line as a desktop does, and runs it in bubblewrap
# the way GNOME's thumbnail sandbox does: read-only /usr, the library
# folders and the prefix, no network or other namespaces shared, the output
# folder the only place it may write. Then hostile input through the same
# sandbox: the edge files, the fuzz findings, pictures of 8 MiB and some
# thousands of damaged files (RORAR_THUMBNAIL_MUTANTS, default 3000); every
# run ends within 2 s and 256 MiB, by no signal, and leaves a whole PNG or
# nothing. The thumbnails and their references are drawn with the Liberation
# set of testkit/fonts.sh, which the sandbox is given. About a minute on 2
# cores.
#
#   sandbox_test.sh CMAKE BUILD_DIR PNGDIFF PIC_MUTANTS
#
# Exit status 77 when bubblewrap or python3 is missing or cannot sandbox.
set -euo pipefail
CMAKE=$1
BUILD=$2
PNGDIFF=$3
MUTANTS_TOOL=$4
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$ROOT/testkit/edge_files.sh"
source "$ROOT/testkit/fonts.sh"
log() { printf '\n== %s\n' "$*"; }
for tool in bwrap python3; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
bwrap --ro-bind / / --unshare-all true 2>/dev/null ||
  { echo "skipped: bwrap cannot make a sandbox here"; exit 77; }

MUTANTS=${RORAR_THUMBNAIL_MUTANTS:-3000}
LIMIT_MS=2000
LIMIT_KIB=$((256 * 1024))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
use_fonts "$work/fonts" liberation
prefix=$work/prefix
"$CMAKE" --install "$BUILD" --prefix "$prefix" >/dev/null
entry=$prefix/share/thumbnailers/lotus-pic.thumbnailer
[ -f "$entry" ] || { echo "FAIL: $entry is not installed" >&2; exit 1; }
grep -qxF "$entry" "$BUILD/install_manifest.txt" ||
  { echo "FAIL: the thumbnailer is not in install_manifest.txt" >&2; exit 1; }

# The entry as a desktop reads it: the group, the MIME types, and the Exec
# line split into words as a shell would (GLib's g_shell_parse_argv), then
# %s, %i, %o, %u and %% put into each word.
read_entry() {
  python3 - "$entry" <<'EOF'
import configparser, shlex, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
e = c["Thumbnailer Entry"]
if "image/x-lotus-pic" not in e["MimeType"].split(";"):
    sys.exit("MimeType lacks image/x-lotus-pic: " + e["MimeType"])
print("\0".join(shlex.split(e["Exec"])), end="")
EOF
}
mapfile -d '' exec_words < <(read_entry)
[ ${#exec_words[@]} -gt 0 ] || { echo "FAIL: no Exec line" >&2; exit 1; }
[ -x "${exec_words[0]}" ] || { echo "FAIL: Exec names ${exec_words[0]}" >&2; exit 1; }
case ${exec_words[0]} in "$prefix"/*) ;; *)
  echo "FAIL: Exec names ${exec_words[0]}, outside the prefix" >&2; exit 1 ;;
esac

# The read-only folders of GNOME's sandbox that exist here; /bin, /lib and
# the like are links into /usr on a merged system, and are made so inside.
sandbox=(bwrap --ro-bind /usr /usr)
for f in /etc/ld.so.cache /etc/alternatives /var/cache/fontconfig; do
  [ -e "$f" ] && sandbox+=(--ro-bind "$f" "$f")
done
for d in /bin /sbin /lib /lib32 /lib64 /libx32; do
  if [ -L "$d" ]; then
    sandbox+=(--symlink "$(readlink "$d")" "$d")
  elif [ -d "$d" ]; then
    sandbox+=(--ro-bind "$d" "$d")
  fi
done
# Run as root here, bwrap would keep root's capabilities inside, which a
# desktop user's sandbox never has: they are dropped.
sandbox+=(--proc /proc --dev /dev --chdir / --setenv GIO_USE_VFS local
  --unshare-all --die-with-parent --cap-drop ALL --ro-bind "$prefix" "$prefix"
  --ro-bind "$work/fonts" "$work/fonts" --setenv FONTCONFIG_FILE "$FONTCONFIG_FILE")
# Both word lists go to the parallel runs as files of NUL-ended words.
printf '%s\0' "${sandbox[@]}" >"$work/sandbox.words"
printf '%s\0' "${exec_words[@]}" >"$work/exec.words"
export LIMIT_MS LIMIT_KIB PNGDIFF WORDS=$work

# thumbnail SIZE IN OUTDIR: runs the Exec line for IN in the sandbox, with
# OUTDIR/thumbnail.png the output and OUTDIR the one writable folder, under
# the limits; prints "STATUS MILLISECONDS".
thumbnail() {
  local size=$1 in=$2 outdir=$3 word args=()
  mapfile -d '' words <"$WORDS/exec.words"
  mapfile -d '' box <"$WORDS/sandbox.words"
  for word in "${words[@]}"; do
    word=${word//%%/$'\001'}
    word=${word//%s/$size}
    word=${word//%i/$in}
    word=${word//%u/file://$in}
    word=${word//%o/$outdir/thumbnail.png}
    args+=("${word//$'\001'/%}")
  done
  local start end status=0
  start=$(date +%s%N)
  (
    ulimit -v "$LIMIT_KIB"
    exec timeout -s KILL 20 "${box[@]}" --ro-bind "$in" "$in" \
      --bind "$outdir" "$outdir" --remount-ro / "${args[@]}"
  ) >/dev/null 2>"$outdir.err" || status=$?
  end=$(date +%s%N)
  echo "$status $(((end - start) / 1000000))"
}
export -f thumbnail

# hostile FILE...: each file through the sandbox; a line for each failure.
hostile() {
  local f d status ms
  for f in "$@"; do
    d=$(mktemp -d)
    read -r status ms < <(thumbnail 256 "$f" "$d")
    if [ "$status" -ge 128 ]; then
      echo "FAIL: $f: ended by signal $((status - 128)) after $ms ms"
    elif [ "$ms" -gt "$LIMIT_MS" ]; then
      echo "FAIL: $f: took $ms ms"
    elif [ -n "$(find "$d" -mindepth 1 ! -name thumbnail.png)" ]; then
      echo "FAIL: $f: left $(ls -A "$d" | tr '\n' ' ')"
    elif [ -e "$d/thumbnail.png" ]; then
      if ! size=$("$PNGDIFF" "$d/thumbnail.png" "$d/thumbnail.png" 2>&1 | cut -d: -f1) ||
        ! [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] ||
        [ "${BASH_REMATCH[1]}" -gt 256 ] || [ "${BASH_REMATCH[2]}" -gt 256 ]; then
        echo "FAIL: $f: the thumbnail is not a whole PNG within 256 by 256 ($size)"
      elif [ "$status" -ne 0 ]; then
        echo "FAIL: $f: status $status, yet a thumbnail"
      else
        echo "OK written $ms $f"
      fi
    elif [ "$status" -eq 0 ]; then
      echo "FAIL: $f: status 0 and no thumbnail"
    else
      echo "OK nothing $ms $f"
    fi
    rm -rf "$d" "$d.err"
  done
}
export -f hostile

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

log "the samples in the sandbox against their renders scaled down"
mkdir -p "$work/in" "$work/ref"
for s in bar pie line text; do
  cp "$ROOT/samples/$s.pic" "$work/in/$s.pic"
  for size in 256 128; do
    out=$work/out-$s-$size
    mkdir "$out"
    read -r status ms < <(thumbnail "$size" "$work/in/$s.pic" "$out")
    [ "$status" = 0 ] || { fail "$s at $size: status $status: $(cat "$out.err")"; continue; }
    [ -f "$out/thumbnail.png" ] || { fail "$s at $size: no thumbnail"; continue; }
    # The frame is wider than high: the thumbnail is SIZE pixels wide.
    "$prefix/bin/pictool" convert --width "$size" "$work/in/$s.pic" "$work/ref/$s-$size.png"
    # With the same fonts in the sandbox and out, the thumbnail is that
    # render, pixel for pixel.
    "$PNGDIFF" "$out/thumbnail.png" "$work/ref/$s-$size.png" 0 0 >"$work/diff" 2>&1 ||
      fail "$s at $size: $(cat "$work/diff")"
    echo "$s at $size: $ms ms, $(cat "$work/diff")"
  done
done

# The sandbox holds: nothing outside the output folder can be written, and
# the network is not there.
mkdir "$work/probe"
probe() {
  mapfile -d '' box <"$work/sandbox.words"
  "${box[@]}" --bind "$work/probe" "$work/probe" --remount-ro / /bin/sh -c "$1" \
    >/dev/null 2>&1
}
probe "echo x >$work/probe/ok" || fail "the output folder is not writable in the sandbox"
probe "echo x >$prefix/x" && fail "the prefix is writable in the sandbox"
probe "echo x >/x" && fail "the root is writable in the sandbox"
probe "ls /home /root /etc/passwd" && fail "the sandbox sees more than /usr and the prefix"
probe "cat /sys/class/net/*/address" && fail "the sandbox sees the network"

log "hostile input"
h=$work/hostile
mkdir "$h"
make_edge_files "$h"
printf 'not a chart at all\n' >"$h/text.pic"
for f in "$ROOT"/tests/data/fuzz-regressions/*; do
  [ "$(basename "$f")" = README ] && continue
  cp "$f" "$h/fuzz-$(basename "$f")"
  # The same without the fuzz target's five control bytes in front.
  tail -c +6 "$f" >"$h/fuzz-$(basename "$f")-body"
done
"$MUTANTS_TOOL" "$h" "$MUTANTS" "$ROOT"/samples/*.pic \
  "$ROOT"/tests/abi/tiny.pic "$h"/*.pic >/dev/null
total=$(find "$h" -type f | wc -l)
# The large pictures one at a time, each with the machine to itself as a
# desktop's thumbnailer would have; the rest side by side.
hostile "$h"/large-*.pic >"$work/hostile.log"
find "$h" -type f ! -name 'large-*' -print0 | sort -z |
  xargs -0 -n 25 -P "$(nproc)" bash -c 'hostile "$@"' _ >>"$work/hostile.log"
grep '^FAIL' "$work/hostile.log" | head -20 >&2 || true
bad=$(grep -c '^FAIL' "$work/hostile.log" || true)
written=$(grep -c '^OK written' "$work/hostile.log" || true)
nothing=$(grep -c '^OK nothing' "$work/hostile.log" || true)
slowest=$(awk '/^OK/ && $3 > m { m = $3; f = $4 } END { print m + 0, "ms,", f }' "$work/hostile.log")
echo "hostile: $total files: $written thumbnails, $nothing refused with nothing written," \
  "$bad failures; the slowest took $slowest"
[ "$((written + nothing + bad))" = "$total" ] || fail "$((total - written - nothing - bad)) runs unaccounted for"
failures=$((failures + bad))

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "thumbnailer ok: installed, in the sandbox, and over hostile input"
