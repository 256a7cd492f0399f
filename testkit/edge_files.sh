# shellcheck shell=bash
# Sourced by the shell tests: make_edge_files DIR writes the PIC files whose
# endings a reader must tell apart, each named for what it is:
#   header-only.pic    the 17-byte header and nothing after it
#   short-header.pic   the first 10 bytes of the header
#   cut-text.pic       a text whose string the end of the file cuts off
#   cut-polygon.pic    a polygon of 6 points with only 2 in the file
#   unknown-opcode.pic a line, opcode 0x12 at offset 22, then a line
#   full-block.pic     4096 bytes of lines and colours, no end opcode
#   second-block.pic   the same with the end opcode 0x60 alone at offset 4096
#   complete.pic       a line and the end opcode at offset 22

PIC_HEADER='\001\000\000\000\001\000\010\000\104\000\000\000\000\014\177\011\006'

make_edge_files() {
  local d=$1 i
  printf "$PIC_HEADER" >"$d/header-only.pic"
  head -c 10 "$d/header-only.pic" >"$d/short-header.pic"
  printf "$PIC_HEADER"'\250\005abc' >"$d/cut-text.pic"
  printf "$PIC_HEADER"'\060\005\000\001\000\002\000\003\000\004' >"$d/cut-polygon.pic"
  printf "$PIC_HEADER"'\242\000\012\000\012\022\242\000\024\000\024\140' >"$d/unknown-opcode.pic"
  printf "$PIC_HEADER"'\242\000\012\000\012\140' >"$d/complete.pic"
  # 17 + 815 lines of 5 bytes + 4 colour opcodes = 4096.
  {
    printf "$PIC_HEADER"
    for ((i = 0; i < 815; i++)); do printf '\242\000\012\000\012'; done
    printf '\261\262\263\264'
  } >"$d/full-block.pic"
  { cat "$d/full-block.pic"; printf '\140'; } >"$d/second-block.pic"
}
