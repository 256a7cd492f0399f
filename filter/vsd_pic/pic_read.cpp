/*
 * pic_read.cpp - the opcode loop: the attribute preamble of every read call,
 * moves, lines, text sizes, colours, the end of the picture and the pause
 * after every drawing object.
 *
 * Every opcode has two readers. PicStep, the careful path, reads any one
 * opcode through the byte reader, across a block's end and at the end of the
 * data. PicFast takes runs of opcodes straight from the buffered block, and
 * leaves to PicStep every opcode that it does not take. VwStreamRead runs
 * the two in turn.
 *
 * Adding an opcode touches these, in this order:
 *   1. pic_draw.h: its code in the opcode list; for an opcode of more than a
 *      few lines, the reader's declaration, with its body in a file of its
 *      own (as pic_text.cpp, pic_polygon.cpp) listed in filter/CMakeLists.txt.
 *   2. PicStep: a case that reads it with the byte reader (PicNextByte,
 *      GetInt, PicGetPair, PicSkip) and, for a drawing object, ends with the
 *      break check. That alone reads it correctly everywhere.
 *   3. PicFast, only for an opcode common enough to pay for its test: a
 *      branch, placed by how common it is, that keeps to the contract above
 *      PicFast. Every other opcode falls through to its last `break`.
 *   4. The test kit (testkit/) and the tests: PicBuilder, so that tests can
 *      write it; PlainDecoder, the byte-at-a-time reference to which the
 *      equivalence test and the fuzz driver hold PicFast and PicStep; the
 *      Every mix of the random pictures (random_picture.cpp), which the
 *      equivalence test and the fuzz seeds draw, so that it is among what
 *      they compare; its calls and records in tests/unit.
 */
#include <stddef.h>
#include <string.h>

#include "pic_text.h"

/* The 16 colours of the IBM CGA, as 0x00BBGGRR. */
static const VwColor PicPalette[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00,
                                       0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
                                       0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                       0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

/* The longest opcode that the loop takes straight from the buffered block:
 * an opcode and two 16-bit values. */
#define PIC_OP_MAX_BYTES 5

VW_STATIC_ASSERT(offsetof(PicSave, y) == offsetof(PicSave, x) + 2,
                 "current point side by side");
VW_STATIC_ASSERT(offsetof(LineRecord, y1) == offsetof(LineRecord, x1) + 2 &&
                     offsetof(LineRecord, y2) == offsetof(LineRecord, x2) + 2,
                 "line ends side by side");

/* A line from the current point to (x, y), which becomes the current point,
 * then the break check. Returns the break routine's answer. */
static inline int32_t PicLine(VwProc *proc, uint16_t x, uint16_t y) {
  PicData *data = &proc->pic;
  LineRecord *line = &data->area.line;
  /* A point is two 16-bit values side by side, in the save record as in
   * the line record: each point is moved whole. */
  const uint16_t to[2] = {x, y};
  memcpy(&line->x1, &data->save.x, sizeof to);
  memcpy(&line->x2, to, sizeof to);
  memcpy(&data->save.x, to, sizeof to);
  SoObject(proc, SO_OBJ_LINE, sizeof(LineRecord), line);
  return SoBreak(proc, SO_BREAK_OBJECT);
}

/* Opcodes 0xB0 to 0xBF: the palette entry becomes pen and brush colour. */
static inline void PicColor(VwProc *proc, int32_t op) {
  PicData *data = &proc->pic;
  data->brush.color = PicPalette[op & 0x0F];
  data->pen.color = data->brush.color;
  SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
  SoAttr(proc, SO_ATTR_BRUSH, sizeof(BrushRecord), &data->brush);
}

/* One opcode read through the byte reader, whatever is buffered: across the
 * block's end, and at the end of the data. Returns non-zero when the read
 * call ends, at a pause or at the end of the picture. */
static int32_t PicStep(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;
  int32_t op = PicNextByte(handle, data);
  uint16_t a, b;
  switch (op) {
  case PIC_OP_MOVE:
    PicGetPair(handle, data, &a, &b);
    data->save.x = a;
    data->save.y = b;
    return 0;
  case PIC_OP_LINE:
    PicGetPair(handle, data, &a, &b);
    return PicLine(proc, a, b);
  case PIC_OP_TEXTSIZE:
    PicGetPair(handle, data, &a, &b);
    data->save.charWidth = a;
    data->save.charHeight = b;
    return 0;
  case PIC_OP_SKIP1:
    (void)PicNextByte(handle, data);
    return 0;
  case PIC_OP_TEXT:
    PicText(handle, proc);
    return SoBreak(proc, SO_BREAK_OBJECT);
  case PIC_OP_POLYGON:
  case PIC_OP_OUTLINED_POLYGON:
    return PicPolygon(handle, proc, op == PIC_OP_OUTLINED_POLYGON);
  default:
    if ((op & 0xF0) == PIC_OP_COLOR) {
      PicColor(proc, op);
      return 0;
    }
    /* Any other byte, and the end of the data, ends the picture. */
    (void)SoBreak(proc, SO_BREAK_EOF);
    return 1;
  }
}

/*
 * PicFast: the opcodes whose bytes are all in the buffered block, the bulk
 * of every drawing, taken straight from the block.
 *
 * On entry:
 *   - data->cursor is at an opcode, and data->remaining counts the buffered
 *     bytes from it on (0 or less when there are none: at a block's end, or
 *     past the end of the data);
 *   - the read call's preamble has been sent.
 *
 * Meanwhile:
 *   - it takes one opcode after another while at least PIC_OP_MAX_BYTES
 *     bytes are buffered: moves, lines, text sizes, one-byte skips, colours,
 *     and texts whose string ends within the block and fits the record;
 *   - it reads no byte at or past cursor + remaining, never refills the
 *     buffer and never touches the file: the block's end, the end of the
 *     data and the file's faults are all PicStep's;
 *   - each opcode gives exactly the calls, records and position that PicStep
 *     would give for it;
 *   - the cursor and the count stay in registers (PicSpan) and are stored
 *     before every host call and at the return, so that a host that
 *     checkpoints at a break sees the true position.
 *
 * On return, the cursor and the count are up to date, and:
 *   - 1: the break check after a drawing object asked to pause; the cursor
 *     is at the opcode after that object, and the read call returns;
 *   - 0: the cursor is at an opcode that it does not take: fewer than
 *     PIC_OP_MAX_BYTES bytes are buffered, or it is a polygon, a text whose
 *     string passes the block's end or the record's, or a byte that ends
 *     the picture. PicStep must read that one opcode before PicFast is
 *     called again, which would otherwise return 0 at once.
 */
static int32_t PicFast(VwProc *proc) {
  PicData *data = &proc->pic;
  PicSpan span = PicLoad(data);
  /* The opcodes are tested one by one in the order of how common they are:
   * a test each predicts better than one jump table, and lines and moves,
   * the commonest pair, share the first. */
  for (;;) {
    if (span.left < PIC_OP_MAX_BYTES) {
      break;
    }
    const uint8_t *c = span.at;
    int32_t op = c[0];
    if ((op | 2) == PIC_OP_LINE) { /* a line or a move */
      uint16_t a = PicBig16(c + 1), b = PicBig16(c + 3);
      PicAdvance(&span, 5);
      if (op == PIC_OP_MOVE) {
        data->save.x = a;
        data->save.y = b;
        continue;
      }
      PicStore(data, span);
      if (PicLine(proc, a, b) != 0) {
        return 1;
      }
      continue;
    }
    if (op == PIC_OP_TEXT) {
      uint32_t scanned = 0;
      int32_t length =
          PicScanString(data->text.text, c + 2, span.left - 2, &scanned);
      if (length < 0) {
        break; /* a string past the block's end or the record's */
      }
      int32_t mode = c[1];
      PicAdvance(&span, 3 + length);
      PicStore(data, span);
      PicSendText(proc, mode, static_cast<uint16_t>(length));
      if (SoBreak(proc, SO_BREAK_OBJECT) != 0) {
        return 1;
      }
      continue;
    }
    if ((op & 0xF0) == PIC_OP_COLOR) {
      PicAdvance(&span, 1);
      PicStore(data, span);
      PicColor(proc, op);
      continue;
    }
    if (op == PIC_OP_TEXTSIZE) {
      data->save.charWidth = PicBig16(c + 1);
      data->save.charHeight = PicBig16(c + 3);
      PicAdvance(&span, 5);
      continue;
    }
    if (op == PIC_OP_SKIP1) {
      PicAdvance(&span, 2);
      continue;
    }
    break; /* polygons and the end */
  }
  PicStore(data, span);
  return 0;
}

extern "C" int32_t VwStreamRead(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;

  data->attrValue = 1;
  SoAttr(proc, SO_ATTR_BKMODE, sizeof data->attrValue, &data->attrValue);
  SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
  SoAttr(proc, SO_ATTR_FONT, sizeof(FontRecord), &data->font);
  SoAttr(proc, SO_ATTR_BRUSH, sizeof(BrushRecord), &data->brush);

  /* Runs of buffered opcodes from the block, and between them one opcode
   * the careful way, until a pause or the end of the picture. */
  for (;;) {
    if (PicFast(proc) != 0 || PicStep(handle, proc) != 0) {
      return 0;
    }
  }
}
