#!/usr/bin/env bash
# One table of damaged and edge files through every front end that reads a
# PIC file: pictool's convert, text, trace, info, info --json and validate,
# pictool thumbnail, the gdk-pixbuf loader as gdk-pixbuf drives it, and the
# web module under Node. Each must give the file's status and the same words:
# the same message for a file it refuses, the same warning for a picture that
# ends early, the same ending in info and validate. The loader and the module
# are left out, with a message, where they are not built. The module is
# read from the build that RORAR_WEB_BUILD names, which the web check sets
# once it has built it (scripts/web.sh build): a module left from an older
# build is not taken for this one.
#   verdicts_test.sh PICTOOL PIXBUF_MODULE PIXBUF_CHECK SANITIZE CC
# (PIXBUF_MODULE and PIXBUF_CHECK "none" without the loader.)
set -uo pipefail
PICTOOL=$1 PIXBUF_MODULE=$2 PIXBUF_CHECK=$3 SANITIZE=$4 CC=$5
MODULE_DIR=${RORAR_WEB_BUILD:+$RORAR_WEB_BUILD/web}
here=$(dirname "$0")
source "$here/../../testkit/checks.sh"
source "$here/../../testkit/edge_files.sh"

make_edge_files "$T"
printf 'a plain text file\n' >"$T/text-file.pic"
: >"$T/empty.pic"
# missing.pic is not there: a file that no front end but pictool is handed.

# The table, a row for each file: its name, pictool's exit status, the
# message of a refusal, and how the picture ended (the warning of an early
# end is made of it).
table=$(
  cat <<'TABLE'
complete.pic|0||end-of-data opcode 0x60 at offset 22
second-block.pic|0||end-of-data opcode 0x60 at offset 4096
header-only.pic|0||never started: no picture after the header at offset 17
cut-text.pic|0||cut off by the end of the file at offset 22
cut-polygon.pic|0||cut off by the end of the file at offset 27
unknown-opcode.pic|0||unknown opcode 0x12 at offset 22
full-block.pic|0||cut off by the end of the file at offset 4096
short-header.pic|1|not a Lotus PIC file|
text-file.pic|1|not a Lotus PIC file|
empty.pic|1|not a Lotus PIC file|
missing.pic|2|cannot read: No such file or directory|
TABLE
)

warning_of() {
  case $1 in
  "" | end-of-data*) ;;
  *) echo "the picture ends early ($1); what was drawn before it is kept" ;;
  esac
}

verdict_of() {
  case $1 in
  0) [[ $2 == end-of-data* ]] && echo complete || echo incomplete ;;
  2) echo unreadable ;;
  *) echo not-pic ;;
  esac
}

# told FRONT_END FILE STATUS MESSAGE WARNING [quiet]: what one front end
# said, against the table's row for FILE; a quiet one warns of nothing.
told() {
  local who=$1 file=$2 status=$3 message=$4 warning=$5 quiet=${6:-}
  local want_status=${row_status[$file]} want_message=${row_message[$file]}
  local want_warning=
  [ -n "$quiet" ] || want_warning=$(warning_of "${row_ended[$file]}")
  [ "$status" = "$want_status" ] ||
    fail "$who $file: status $status, not $want_status ($message)"
  [ "$message" = "$want_message" ] ||
    fail "$who $file: message '$message', not '$want_message'"
  [ "$warning" = "$want_warning" ] ||
    fail "$who $file: warning '$warning', not '$want_warning'"
}

# pictool's words for a file from its standard error: the warning, and the
# message, where it names --force for a file without the signature.
pictool_told() {
  local who=$1 file=$2 status=$3 quiet=${4:-} prefix="pictool: $T/$2: "
  local warning message
  warning=$(sed -n "s|^${prefix}warning: ||p" "$T/err")
  message=$(grep -v "^${prefix}warning: " "$T/err" | sed -n "s|^${prefix}||p")
  message=${message% (use --force to read it anyway)}
  told "pictool $who" "$file" "$status" "$message" "$warning" "$quiet"
}

declare -A row_status row_message row_ended
files=()
while IFS='|' read -r name status message ended; do
  row_status[$name]=$status row_message[$name]=$message row_ended[$name]=$ended
  files+=("$name")
done <<<"$table"

for name in "${files[@]}"; do
  f=$T/$name
  for command in convert text thumbnail trace; do
    case $command in
    convert) args=(convert "$f" "$T/out.svg") ;;
    thumbnail) args=(thumbnail "$f" "$T/out.png") ;;
    *) args=("$command" "$f") ;;
    esac
    "$PICTOOL" "${args[@]}" >/dev/null 2>"$T/err"
    status=$?
    # trace gives the calls, not a picture: it warns of nothing.
    pictool_told "$command" "$name" "$status" \
      "$([ "$command" = trace ] && echo quiet)"
  done

  # info and validate tell the ending in what they write, and refuse as
  # the others do.
  "$PICTOOL" info "$f" >"$T/out" 2>"$T/err"
  status=$?
  pictool_told info "$name" "$status" quiet
  if [ "${row_status[$name]}" = 0 ]; then
    ended=$(sed -n 's/^ended: //p' "$T/out")
    [ "$ended" = "${row_ended[$name]}" ] ||
      fail "info $name: ended '$ended', not '${row_ended[$name]}'"
  else
    error=$(sed -n 's/^error: //p' "$T/out")
    [ "$error" = "${row_message[$name]}" ] ||
      fail "info $name: error '$error', not '${row_message[$name]}'"
  fi
  "$PICTOOL" info --json "$f" >"$T/out" 2>/dev/null
  want_verdict=$(verdict_of "${row_status[$name]}" "${row_ended[$name]}")
  grep -qF "\"verdict\":\"$want_verdict\"" "$T/out" ||
    fail "info --json $name: not $want_verdict: $(cat "$T/out")"
  if [ -n "${row_message[$name]}" ]; then
    grep -qF "\"error\":\"${row_message[$name]}\"" "$T/out" ||
      fail "info --json $name: error not '${row_message[$name]}': $(cat "$T/out")"
  else
    grep -qF '"error":null' "$T/out" || fail "info --json $name: an error: $(cat "$T/out")"
  fi
  line=$("$PICTOOL" validate "$f" 2>/dev/null)
  case ${row_status[$name]} in
  0) want="$f: $want_verdict: ${row_ended[$name]}" ;;
  2) want="$f: unreadable: ${row_message[$name]}" ;;
  *) want="$f: not-pic: " ;;
  esac
  [[ $line == "$want"* ]] || fail "validate $name: '$line', not '$want'"
done

# The loader, asked by name as an application asks gdk-pixbuf; it has no
# warnings to give. Its files are those it can be handed.
readable=()
for name in "${files[@]}"; do
  [ "${row_status[$name]}" = 2 ] || readable+=("$T/$name")
done
if [ "$PIXBUF_MODULE" = none ]; then
  echo "the gdk-pixbuf loader is left out: it is not built"
else
  # shellcheck source=testkit/pixbuf_env.sh
  source "$here/../../testkit/pixbuf_env.sh"
  if [ -z "$QUERY" ]; then
    echo "the gdk-pixbuf loader is left out: no gdk-pixbuf-query-loaders"
  else
    outside "$QUERY" "$PIXBUF_MODULE" >"$T/loaders.cache" || fail "gdk-pixbuf-query-loaders"
    GDK_PIXBUF_MODULE_FILE=$T/loaders.cache "$PIXBUF_CHECK" verdict "${readable[@]}" \
      >"$T/loader.out" || fail "pixbuf_check verdict"
    while IFS=$'\t' read -r f status message; do
      told loader "$(basename "$f")" "$status" "$message" "" quiet
    done <"$T/loader.out"
    [ "$(wc -l <"$T/loader.out")" = ${#readable[@]} ] || fail "the loader left out files"
  fi
fi

# The web module under Node.
if [ -z "$MODULE_DIR" ]; then
  echo "the web module is left out: RORAR_WEB_BUILD names no build of scripts/web.sh"
elif [ ! -f "$MODULE_DIR/pic.js" ]; then
  echo "the web module is left out: $MODULE_DIR/pic.js is not built (scripts/web.sh build)"
elif ! command -v node >/dev/null; then
  echo "the web module is left out: no node"
else
  node "$here/web_verdicts.js" "$MODULE_DIR" "${readable[@]}" >"$T/web.out" ||
    fail "web_verdicts.js"
  while IFS='|' read -r f status message warning; do
    # The page names an empty file, and one shorter than the header, in
    # words of its own; for the rest it says what the others say.
    size=$(stat -c %s "$f")
    if { [ "$size" = 0 ] && [ "$message" = "the file is empty" ]; } ||
      { [ "$size" -gt 0 ] && [ "$size" -lt 17 ] && [ "$message" = "too short to be a PIC file" ]; }; then
      message=${row_message[$(basename "$f")]}
    fi
    told web "$(basename "$f")" "$status" "$message" "$warning"
  done <"$T/web.out"
  [ "$(wc -l <"$T/web.out")" = ${#readable[@]} ] || fail "the module left out files"
fi

finish "front ends' verdicts (${#files[@]} files)"
