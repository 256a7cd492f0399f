/*
 * pic_text.cpp - opcode 0xA8: a mode byte (angle in the high four bits,
 * alignment in the low four) and a zero-terminated string, drawn at the
 * current point.
 */
#include <string.h>

#include "pic_text.h"

/* Alignment flags by the low four bits, and whether the reference point is
 * lowered. Entries 9 to 15 keep the flags of the previous text. */
const PicAlign kPicAlign[16] = {
    {0, 14, -1},    {0, 8, -1},     {0, 6, 0},      {0, 10, -1},
    {0, 14, 0},     {0, 0, 0},      {0, 2, 0},      {0, 8, 0},
    {0, 10, 0},     {0xFFFF, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0},
    {0xFFFF, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}, {0xFFFF, 0, 0}};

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
  int32_t whole = PicScanString(out, data->cursor, data->remaining, &kept);
  if (whole >= 0) {
    data->cursor += whole + 1;
    data->remaining -= whole + 1;
    return static_cast<uint16_t>(whole);
  }
  /* The rest of a long string, or of a string near the block's end. */
  data->cursor += kept;
  data->remaining -= static_cast<int32_t>(kept);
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
