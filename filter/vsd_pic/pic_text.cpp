/*
 * pic_text.cpp - opcode 0xA8: a mode byte (angle in the high four bits,
 * alignment in the low four) and a zero-terminated string, drawn at the
 * current point.
 */
#include <string.h>

#include "pic_draw.h"

#define PIC_TEXT_MAX (VW_TEXT_AREA - 1)

/* Marks the alignment entries that keep the flags of the previous text. */
#define PIC_KEEP_ALIGN 0xFF

/* Alignment flags by the low four bits, and whether the reference point is
 * lowered by half the character height. Entries 9 to 15 keep the flags of
 * the previous text. Tables rather than branches: the mode byte of one text
 * says nothing about the next. */
static const struct {
  uint8_t flags;
  uint8_t lowered;
} kAlign[16] = {{14, 1},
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
static const int16_t kAngle[16] = {0, 2700, 1800, 900, 0, 0, 0, 0,
                                   0, 0,    0,    0,   0, 0, 0, 0};

/* The bytes of `group` that are 0 get their high bit set, the others 0;
 * no carry passes from one byte to the next. */
static inline uint64_t ZeroBytes(uint64_t group) {
  const uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((group & low7) + low7) | group | low7);
}

/* The position of the first 0 byte of a group in memory order, given its
 * marks, or 8 when it has none; without a branch, as which group holds the
 * terminator varies from string to string. */
static inline uint32_t FirstZero(uint64_t marks, const uint8_t *bytes) {
#if defined(__BYTE_ORDER__) && (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ||   \
                                __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
  (void)bytes;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t at = static_cast<uint32_t>(__builtin_ctzll(marks | 1ull << 63)) >> 3;
#else
  uint32_t at = static_cast<uint32_t>(__builtin_clzll(marks | 1u)) >> 3;
#endif
  uint32_t none = 0u - static_cast<uint32_t>(marks == 0);
  return (at & ~none) | (8u & none);
#else
  (void)marks;
  uint32_t at = 0;
  while (at < 8 && bytes[at] != 0) {
    at++;
  }
  return at;
#endif
}

/* Reads the string up to and including its 0 byte into the text record.
 * The first 505 characters are kept and the rest is passed over, so that
 * reading stays in step with the file; a string cut off by the end of the
 * data keeps what was read. Returns the number of characters kept. */
static uint16_t ReadString(CharFile *handle, PicData *data) {
  char *out = data->text.text;
  uint32_t kept = 0;
  /* Most strings are short: their first 24 bytes are tested at once, eight
   * at a time without a loop; a longer string, or one near the block's end,
   * goes on to memchr. */
  const uint8_t *at = data->cursor;
  int32_t left = data->remaining;
  if (left >= 24) {
    /* A string of up to 23 characters costs one test and no loop. */
    uint64_t g0, g1, g2;
    memcpy(&g0, at, 8);
    memcpy(&g1, at + 8, 8);
    memcpy(&g2, at + 16, 8);
    memcpy(out, &g0, 8);
    memcpy(out + 8, &g1, 8);
    memcpy(out + 16, &g2, 8);
    uint64_t z0 = ZeroBytes(g0), z1 = ZeroBytes(g1), z2 = ZeroBytes(g2);
    if ((z0 | z1 | z2) != 0) {
      uint32_t n0 = FirstZero(z0, at), n1 = FirstZero(z1, at + 8);
      uint32_t n2 = FirstZero(z2, at + 16);
      uint32_t length = n0 + (n0 == 8) * (n1 + (n1 == 8) * n2);
      out[length] = '\0';
      data->cursor = at + length + 1;
      data->remaining = left - static_cast<int32_t>(length + 1);
      return static_cast<uint16_t>(length);
    }
    at += 24;
    left -= 24;
    kept = 24;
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
  int16_t angle = kAngle[mode >> 4];

  FontRecord *font = &data->font;
  /* One test for the three: whether the font changes depends on the data
   * and is poorly predicted, once is enough. */
  if ((static_cast<uint16_t>(font->width) != data->save.charWidth) |
      (static_cast<uint16_t>(font->height) != data->save.charHeight) |
      (font->orientation != angle)) {
    font->escapement = angle;
    font->orientation = angle;
    font->width = 0;
    font->height = static_cast<int16_t>(data->save.charHeight);
    SoAttr(proc, SO_ATTR_FONT, sizeof(FontRecord), font);
  }

  /* The head is built in one go and stored whole. */
  TextHead head;
  int32_t low = mode & 0x0F;
  uint32_t flags = kAlign[low].flags;
  uint32_t keep = 0u - static_cast<uint32_t>(flags == PIC_KEEP_ALIGN);
  head.align =
      static_cast<uint16_t>((data->textHead.align & keep) | (flags & ~keep));
  head.x = static_cast<int16_t>(data->save.x);
  int32_t y = static_cast<int16_t>(data->save.y);
  int32_t half = data->save.charHeight / 2;
  int32_t lowered = y > half ? y - half : 0;
  head.y = static_cast<int16_t>(kAlign[low].lowered ? lowered : y);
  head.count = count;
  data->textHead = head;
  data->text.head = head;
  SoObject(proc, SO_OBJ_TEXT, static_cast<int32_t>(sizeof(TextHead) + count),
           &data->text);
}
