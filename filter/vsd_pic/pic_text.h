/*
 * pic_text.h - the parts of reading a text that the opcode loop takes
 * inline for a text whose bytes are buffered: scanning the string a window
 * at a time, and sending the font and the text record.
 */
#ifndef RORAR_PIC_TEXT_H
#define RORAR_PIC_TEXT_H

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pic_draw.h"

/* Marks the alignment entries that keep the flags of the previous text. */
#define PIC_KEEP_ALIGN 0xFF

typedef struct PicAlign {
  uint8_t flags;   /* alignment flags, or PIC_KEEP_ALIGN */
  uint8_t lowered; /* the reference point is lowered by half the height */
} PicAlign;

/* By the low and the high four bits of the mode byte. */
extern const PicAlign kPicAlign[16];
extern const int16_t kPicAngle[16];

/* Strings are scanned in windows of this many bytes: copied to the record
 * and tested for their terminator at once. */
#define PIC_WINDOW 64

/* Copies the window at `at` to `out` and returns its 0 bytes: bit i set
 * when byte i is 0. */
static inline uint64_t PicWindow(char *out, const uint8_t *at) {
#if defined(__SSE2__)
  uint64_t zeros = 0;
  for (int i = 0; i < PIC_WINDOW / 16; i++) {
    __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at) + i);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out) + i, group);
    uint32_t mask = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(group, _mm_setzero_si128())));
    zeros |= static_cast<uint64_t>(mask) << (16 * i);
  }
  return zeros;
#else
  uint64_t zeros = 0;
  memcpy(out, at, PIC_WINDOW);
  for (int i = 0; i < PIC_WINDOW; i++) {
    zeros |= static_cast<uint64_t>(at[i] == 0) << i;
  }
  return zeros;
#endif
}

/* The position of the lowest set bit of `bits`, which is not 0; without a
 * 64-bit helper routine on 32-bit machines. */
static inline uint32_t PicLowestBit(uint64_t bits) {
#if UINTPTR_MAX > 0xFFFFFFFFu
  return static_cast<uint32_t>(__builtin_ctzll(bits));
#else
  uint32_t low = static_cast<uint32_t>(bits);
  return low != 0 ? static_cast<uint32_t>(__builtin_ctz(low))
                  : 32 + static_cast<uint32_t>(
                             __builtin_ctz(static_cast<uint32_t>(bits >> 32)));
#endif
}

/* The buffered bytes that a text takes inline: opcode, mode and a
 * window. */
#define PIC_TEXT_IN_BLOCK (2 + PIC_WINDOW)

/* Sends the text whose mode byte and string have been read: the font when
 * the character size or the angle changed, then the text record. */
static inline void PicSendText(VwProc *proc, int32_t mode, uint16_t count) {
  PicData *data = &proc->pic;
  int16_t angle = kPicAngle[mode >> 4];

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
  uint32_t flags = kPicAlign[low].flags;
  uint32_t keep = 0u - static_cast<uint32_t>(flags == PIC_KEEP_ALIGN);
  head.align =
      static_cast<uint16_t>((data->textHead.align & keep) | (flags & ~keep));
  head.x = static_cast<int16_t>(data->save.x);
  int32_t y = static_cast<int16_t>(data->save.y);
  int32_t half = data->save.charHeight / 2;
  int32_t lowered = y > half ? y - half : 0;
  head.y = static_cast<int16_t>(kPicAlign[low].lowered ? lowered : y);
  head.count = count;
  data->textHead = head;
  data->text.head = head;
  SoObject(proc, SO_OBJ_TEXT, static_cast<int32_t>(sizeof(TextHead) + count),
           &data->text);
}

#endif /* RORAR_PIC_TEXT_H */
