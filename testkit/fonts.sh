# shellcheck shell=bash
# The fonts of every check that draws text and compares the drawing: a
# fontconfig configuration of its own that knows the font files named here
# and nothing else, so that installing or removing any other font package
# changes no check. Chromium and cairo both find their fonts through
# fontconfig, and FONTCONFIG_FILE points both at it.
#
# Two sets:
#   liberation  the families the outputs name first (fonts-liberation);
#   fallback    a machine without them, where the outputs' alternatives
#               fall to the DejaVu faces of fonts-dejavu-core.
#
# Sourced, it gives hermetic_fonts and use_fonts; run as
#   bash fonts.sh DIR
# it writes both sets into DIR/liberation and DIR/fallback.

RORAR_LIBERATION_DIR=/usr/share/fonts/truetype/liberation
RORAR_DEJAVU_DIR=/usr/share/fonts/truetype/dejavu

# _font_set SET: the set's files, then its serif, sans-serif and monospace
# families, one a line.
_font_set() {
  local style face
  case $1 in
  liberation)
    for face in Serif Sans Mono; do
      for style in Regular Bold Italic BoldItalic; do
        echo "$RORAR_LIBERATION_DIR/Liberation$face-$style.ttf"
      done
    done
    printf '%s\n' 'Liberation Serif' 'Liberation Sans' 'Liberation Mono'
    ;;
  fallback)
    for face in Serif Sans SansMono; do
      echo "$RORAR_DEJAVU_DIR/DejaVu$face.ttf"
      echo "$RORAR_DEJAVU_DIR/DejaVu$face-Bold.ttf"
    done
    printf '%s\n' 'DejaVu Serif' 'DejaVu Sans' 'DejaVu Sans Mono'
    ;;
  *)
    echo "no font set '$1' (liberation or fallback)" >&2
    return 1
    ;;
  esac
}

# _font_package SET: the Debian package of the set's files.
_font_package() {
  case $1 in
  liberation) echo fonts-liberation ;;
  *) echo fonts-dejavu-core ;;
  esac
}

# _font_alias GENERIC FAMILY NAMES...: the generic family is the set's
# FAMILY, and each name falls to the generic family, as the metric aliases
# of a desktop's fontconfig make them.
_font_alias() {
  local generic=$1 family=$2 name
  shift 2
  for name in "$@"; do
    printf '  <alias binding="same"><family>%s</family><default><family>%s</family></default></alias>\n' \
      "$name" "$generic"
  done
  printf '  <alias binding="same"><family>%s</family><prefer><family>%s</family></prefer></alias>\n' \
    "$generic" "$family"
}

# hermetic_fonts DIR SET: writes DIR/fonts.conf, which knows the font files
# of SET (linked into DIR/files) and no other, with its cache in DIR/cache,
# its own aliases and its own rendering settings; fails, naming the package,
# when a file is missing.
hermetic_fonts() {
  local dir=$1 set=$2 lines file
  mapfile -t lines < <(_font_set "$set") || return 1
  [ ${#lines[@]} -gt 3 ] || return 1
  local serif=${lines[-3]} sans=${lines[-2]} mono=${lines[-1]}
  rm -rf "$dir"
  mkdir -p "$dir/files" "$dir/cache" || return 1
  for file in "${lines[@]:0:${#lines[@]}-3}"; do
    [ -f "$file" ] ||
      { echo "$file is missing: install $(_font_package "$set")" >&2; return 1; }
    ln -s "$file" "$dir/files/" || return 1
  done
  {
    cat <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- The $set fonts, and no other (testkit/fonts.sh). -->
<fontconfig>
  <dir>$dir/files</dir>
  <cachedir>$dir/cache</cachedir>
CONF
    _font_alias serif "$serif" 'Times New Roman' Times
    _font_alias sans-serif "$sans" Arial Helvetica cursive fantasy system-ui
    _font_alias monospace "$mono" 'Courier New' Courier
    cat <<'CONF'
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
CONF
  } >"$dir/fonts.conf"
  # The cache, made once here rather than by every program that reads it;
  # then fontconfig must know the set's files and nothing else.
  if command -v fc-cache >/dev/null; then
    FONTCONFIG_FILE=$dir/fonts.conf fc-cache "$dir/files" >/dev/null 2>&1 || true
    local known
    known=$(FONTCONFIG_FILE=$dir/fonts.conf fc-list -f '%{file}\n' | sort)
    [ "$known" = "$(printf '%s\n' "$dir"/files/* | sort)" ] ||
      { printf 'fontconfig knows other fonts than the %s set:\n%s\n' "$set" "$known" >&2; return 1; }
  fi
}

# use_fonts DIR SET: hermetic_fonts, then FONTCONFIG_FILE exported for it.
use_fonts() {
  hermetic_fonts "$1" "$2" || return 1
  export FONTCONFIG_FILE=$1/fonts.conf
}

# Run, not sourced: both sets.
if ! (return 0 2>/dev/null); then
  [ $# -eq 1 ] || { echo "usage: bash fonts.sh DIR" >&2; exit 4; }
  hermetic_fonts "$1/liberation" liberation && hermetic_fonts "$1/fallback" fallback
fi
