/*
 * pic_read.cpp - the opcode loop: the attribute preamble of every read call,
 * moves, lines, text sizes, colours, the end of the picture and the pause
 * after every drawing object.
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

extern "C" int32_t VwStreamRead(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;

  data->attrValue = 1;
  SoAttr(proc, SO_ATTR_BKMODE, sizeof data->attrValue, &data->attrValue);
  SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
  SoAttr(proc, SO_ATTR_FONT, sizeof(FontRecord), &data->font);
  SoAttr(proc, SO_ATTR_BRUSH, sizeof(BrushRecord), &data->brush);

  /* The opcodes whose bytes are all buffered, the bulk of every drawing, are
   * taken straight from the block, tested one by one in the order of how
   * common they are: a test each predicts better than one jump table, and
   * lines and moves, the commonest pair, share the first. The cursor and
   * the count stay in registers meanwhile and are written back before every
   * host call and every call that reads on. */
  const uint8_t *c = data->cursor;
  int32_t left = data->remaining;
  for (;;) {
    if (left >= PIC_OP_MAX_BYTES) {
      int32_t op = c[0];
      if ((op | 2) == PIC_OP_LINE) { /* a line or a move */
        uint16_t a = PicBig16(c + 1), b = PicBig16(c + 3);
        c += 5;
        left -= 5;
        if (op == PIC_OP_MOVE) {
          data->save.x = a;
          data->save.y = b;
          continue;
        }
        data->cursor = c;
        data->remaining = left;
        if (PicLine(proc, a, b) != 0) {
          return 0;
        }
        continue;
      }
      if (op == PIC_OP_TEXT) {
        /* A string that ends within the buffered block and the record. */
        uint32_t scanned = 0;
        int32_t length =
            PicScanString(data->text.text, c + 2, left - 2, &scanned);
        if (length >= 0) {
          int32_t mode = c[1];
          c += 3 + length;
          left -= 3 + length;
          data->cursor = c;
          data->remaining = left;
          PicSendText(proc, mode, static_cast<uint16_t>(length));
          if (SoBreak(proc, SO_BREAK_OBJECT) != 0) {
            return 0;
          }
          continue;
        }
        /* a string past the block's end or the record's: the careful way */
      } else if ((op & 0xF0) == PIC_OP_COLOR) {
        c += 1;
        left -= 1;
        data->cursor = c;
        data->remaining = left;
        PicColor(proc, op);
        continue;
      } else if (op == PIC_OP_TEXTSIZE) {
        data->save.charWidth = PicBig16(c + 1);
        data->save.charHeight = PicBig16(c + 3);
        c += 5;
        left -= 5;
        continue;
      } else if (op == PIC_OP_SKIP1) {
        c += 2;
        left -= 2;
        continue;
      }
      /* polygons and the end go the careful way */
    }
    data->cursor = c;
    data->remaining = left;
    if (PicStep(handle, proc) != 0) {
      return 0;
    }
    c = data->cursor;
    left = data->remaining;
  }
}
