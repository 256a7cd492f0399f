/*
 * pic_draw.h - the drawing opcodes that carry more than a point: text and
 * polygons.
 */
#ifndef RORAR_PIC_DRAW_H
#define RORAR_PIC_DRAW_H

#include "../vs_pic/vs_proc.h"

/* The opcodes. What else a new one touches is listed at the head of
 * pic_read.cpp. */
enum {
  PIC_OP_MOVE = 0xA0,
  PIC_OP_LINE = 0xA2,
  PIC_OP_SKIP1 = 0xA7,
  PIC_OP_TEXT = 0xA8,
  PIC_OP_TEXTSIZE = 0xAC,
  PIC_OP_COLOR = 0xB0, /* 0xB0 to 0xBF: palette entry in the low four bits */
  PIC_OP_POLYGON = 0x30,
  PIC_OP_OUTLINED_POLYGON = 0xD0
};

/* Reads and sends one text (opcode 0xA8), without the break check. */
void PicText(CharFile *handle, VwProc *proc);

/* Reads and sends one polygon (opcodes 0x30 and 0xD0) with its break check.
 * Returns non-zero when the host asked to pause. */
int PicPolygon(CharFile *handle, VwProc *proc, int outlined);

#endif /* RORAR_PIC_DRAW_H */
