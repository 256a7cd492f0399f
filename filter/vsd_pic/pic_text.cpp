/*
 * pic_text.cpp - opcode 0xA8: a mode byte (angle in the high four bits,
 * alignment in the low four) and a zero-terminated string, drawn at the
 * current point.
 */
#include <string.h>

#include "pic_draw.h"

#define PIC_TEXT_MAX (VW_TEXT_AREA - 1)

/* Alignment flags by the low four bits, and whether the reference point is
 * lowered by half the character height. Entries 9 to 15 keep the flags of
 * the previous text. */
static const struct {
  uint8_t flags;
  uint8_t lowered;
} kAlign[9] = {{14, 1}, {8, 1}, {6, 0}, {10, 1}, {14, 0},
               {0, 0},  {2, 0}, {8, 0}, {10, 0}};

/* The angle in tenths of a degree by the high four bits. */
static int16_t TextAngle(int32_t high) {
  switch (high) {
  case 1:
    return 2700;
  case 2:
    return 1800;
  case 3:
    return 900;
  default:
    return 0;
  }
}

/* Reads the string up to and including its 0 byte into the text record.
 * The first 505 characters are kept and the rest is passed over, so that
 * reading stays in step with the file; a string cut off by the end of the
 * data keeps what was read. Returns the number of characters kept. */
static uint16_t ReadString(CharFile *handle, PicData *data) {
  char *out = data->text.text;
  uint32_t kept = 0;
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
  int16_t angle = TextAngle(mode >> 4);

  FontRecord *font = &data->font;
  if (static_cast<uint16_t>(font->width) != data->save.charWidth ||
      static_cast<uint16_t>(font->height) != data->save.charHeight ||
      font->orientation != angle) {
    font->escapement = angle;
    font->orientation = angle;
    font->width = 0;
    font->height = static_cast<int16_t>(data->save.charHeight);
    SoAttr(proc, SO_ATTR_FONT, sizeof(FontRecord), font);
  }

  TextHead *head = &data->textHead;
  head->x = static_cast<int16_t>(data->save.x);
  head->y = static_cast<int16_t>(data->save.y);
  int32_t low = mode & 0x0F;
  if (low < 9) {
    head->align = kAlign[low].flags;
    if (kAlign[low].lowered) {
      int32_t half = data->save.charHeight / 2;
      head->y = head->y > half ? static_cast<int16_t>(head->y - half) : 0;
    }
  }
  head->count = count;
  data->text.head = *head;
  SoObject(proc, SO_OBJ_TEXT, static_cast<int32_t>(sizeof(TextHead) + count),
           &data->text);
}
