/*
 * pic_read.cpp - the opcode loop: the attribute preamble of every read call,
 * moves, lines, text sizes, colours, the end of the picture and the pause
 * after every drawing object.
 */
#include "pic_draw.h"

/* The 16 colours of the IBM CGA, as 0x00BBGGRR. */
static const VwColor PicPalette[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00,
                                       0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
                                       0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                       0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

/* The line record of a line from the current point to (x, y), which becomes
 * the current point. */
static inline const LineRecord *LineTo(PicData *data, uint16_t x, uint16_t y) {
  LineRecord *line = &data->area.line;
  line->x1 = static_cast<int16_t>(data->save.x);
  line->y1 = static_cast<int16_t>(data->save.y);
  line->x2 = static_cast<int16_t>(x);
  line->y2 = static_cast<int16_t>(y);
  data->save.x = x;
  data->save.y = y;
  return line;
}

extern "C" int32_t VwStreamRead(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;

  data->attrValue = 1;
  SoAttr(proc, SO_ATTR_BKMODE, sizeof data->attrValue, &data->attrValue);
  SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
  SoAttr(proc, SO_ATTR_FONT, sizeof(FontRecord), &data->font);
  SoAttr(proc, SO_ATTR_BRUSH, sizeof(BrushRecord), &data->brush);

  for (;;) {
    /* Lines and moves whose operands are buffered, the bulk of most
     * drawings, in one step: the opcode and both values at once. */
    if (data->remaining >= 5) {
      const uint8_t *c = data->cursor;
      if (c[0] == PIC_OP_LINE || c[0] == PIC_OP_MOVE) {
        uint16_t x = static_cast<uint16_t>(c[1] << 8 | c[2]);
        uint16_t y = static_cast<uint16_t>(c[3] << 8 | c[4]);
        data->cursor = c + 5;
        data->remaining -= 5;
        if (c[0] == PIC_OP_MOVE) {
          data->save.x = x;
          data->save.y = y;
          continue;
        }
        SoObject(proc, SO_OBJ_LINE, sizeof(LineRecord), LineTo(data, x, y));
        if (SoBreak(proc, SO_BREAK_OBJECT) != 0) {
          return 0;
        }
        continue;
      }
    }
    int32_t op = PicNextByte(handle, data);
    uint16_t a, b;
    switch (op) {
    case PIC_OP_MOVE:
      PicGetPair(handle, data, &a, &b);
      data->save.x = a;
      data->save.y = b;
      continue;
    case PIC_OP_LINE:
      PicGetPair(handle, data, &a, &b);
      SoObject(proc, SO_OBJ_LINE, sizeof(LineRecord), LineTo(data, a, b));
      break;
    case PIC_OP_TEXTSIZE:
      PicGetPair(handle, data, &a, &b);
      data->save.charWidth = a;
      data->save.charHeight = b;
      continue;
    case PIC_OP_SKIP1:
      (void)PicNextByte(handle, data);
      continue;
    case PIC_OP_TEXT:
      PicText(handle, proc);
      break;
    case PIC_OP_POLYGON:
    case PIC_OP_OUTLINED_POLYGON:
      if (PicPolygon(handle, proc, op == PIC_OP_OUTLINED_POLYGON) != 0) {
        return 0;
      }
      continue;
    default:
      if ((op & 0xF0) == PIC_OP_COLOR) {
        data->brush.color = PicPalette[op & 0x0F];
        data->pen.color = data->brush.color;
        SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
        SoAttr(proc, SO_ATTR_BRUSH, sizeof(BrushRecord), &data->brush);
        continue;
      }
      /* Any other byte, and the end of the data, ends the picture. */
      (void)SoBreak(proc, SO_BREAK_EOF);
      return 0;
    }
    if (SoBreak(proc, SO_BREAK_OBJECT) != 0) {
      return 0;
    }
  }
}
