/*
 * pic_text.cpp - opcode 0xA8: a mode byte (angle in the high four bits,
 * alignment in the low four) and a zero-terminated string, drawn at the
 * current point.
 */
#include <string.h>

#include "pic_text.h"

#define PIC_TEXT_MAX (VW_TEXT_AREA - 1)

/* Alignment flags by the low four bits, and whether the reference point is
 * lowered by half the character height. Entries 9 to 15 keep the flags of
 * the previous text. Tables rather than branches: the mode byte of one text
 * says nothing about the next. */
const PicAlign kPicAlign[16] = {{14, 1},
                                {8, 1},
                                {6, 0},
                                {10, 1},
                                {14, 0},
                                {0, 0},
                                {2, 0},
                                {8, 0},
                                {10, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0},
                                {PIC_KEEP_ALIGN, 0}};

/* The angle in tenths of a degree by the high four bits. */
const int16_t kPicAngle[16] = {0, 2700, 1800, 900, 0, 0, 0, 0,
                               0, 0,    0,    0,   0, 0, 0, 0};

/* Reads the string up to and including its 0 byte into the text record.
 * The first 505 characters are kept and the rest is passed over, so that
 * reading stays in step with the file; a string cut off by the end of the
 * data keeps what was read. Returns the number of characters kept. */
static uint16_t ReadString(CharFile *handle, PicData *data) {
  char *out = data->text.text;
  uint32_t kept = 0;
  /* Most strings end within their first window: one copy, one test and no
   * loop. Windows go on while they are wholly buffered and fit the record;
   * the rest of a long string, or a string near the block's end, goes on
   * to memchr. */
  const uint8_t *at = data->cursor;
  int32_t left = data->remaining;
  while (left >= PIC_WINDOW && kept <= PIC_TEXT_MAX - PIC_WINDOW) {
    uint64_t zeros = PicWindow(out + kept, at);
    if (zeros != 0) {
      uint32_t length = PicLowestBit(zeros);
      kept += length;
      out[kept] = '\0';
      data->cursor = at + length + 1;
      data->remaining = left - static_cast<int32_t>(length + 1);
      return static_cast<uint16_t>(kept);
    }
    at += PIC_WINDOW;
    left -= PIC_WINDOW;
    kept += PIC_WINDOW;
  }
  data->cursor = at;
  data->remaining = left;
  for (;;) {
    if (data->remaining > 0) {
      /* Locate the terminator within the buffered block and copy in bulk. */
      const uint8_t *from = data->cursor;
      uint32_t available = static_cast<uint32_t>(data->remaining);
      const uint8_t *nul =
          static_cast<const uint8_t *>(memchr(from, 0, available));
      uint32_t length =
          nul != nullptr ? static_cast<uint32_t>(nul - from) : available;
      uint32_t take =
          length < PIC_TEXT_MAX - kept ? length : PIC_TEXT_MAX - kept;
      memcpy(out + kept, from, take);
      kept += take;
      uint32_t used = nul != nullptr ? length + 1 : length;
      data->cursor = from + used;
      data->remaining -= static_cast<int32_t>(used);
      if (nul != nullptr) {
        break;
      }
      continue;
    }
    int32_t c = PicNextByte(handle, data);
    if (c <= 0) {
      break; /* the terminator, or the end of the data */
    }
    if (kept < PIC_TEXT_MAX) {
      out[kept++] = static_cast<char>(c);
    }
  }
  out[kept] = '\0';
  return static_cast<uint16_t>(kept);
}

void PicText(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;
  int32_t mode = PicNextByte(handle, data) & 0xFF;
  uint16_t count = ReadString(handle, data);
  PicSendText(proc, mode, count);
}
