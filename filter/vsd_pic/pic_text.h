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

/* What the low four bits of the mode byte make of the alignment flags and
 * the reference point: the flags become (previous & keep) | flags, and the
 * point is lowered by half the character height, not below 0, where lower
 * is -1. As masks, without a branch: one mode byte says nothing of the
 * next. */
typedef struct PicAlign {
  uint16_t keep;
  uint16_t flags;
  int32_t lower;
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

/* The characters that a text record keeps. */
#define PIC_TEXT_MAX (VW_TEXT_AREA - 1)

/* Copies the string at `at`, of which `left` bytes are buffered, to `out`
 * window by window while whole windows are buffered and fit the record.
 * Returns its length when its terminator was among them, -1 otherwise;
 * `*scanned` is what was copied. Most strings end within their first
 * window: one copy, one test and no loop. */
static inline int32_t PicScanString(char *out, const uint8_t *at, int32_t left,
                                    uint32_t *scanned) {
  uint32_t kept = 0;
  while (left - static_cast<int32_t>(kept) >= PIC_WINDOW &&
         kept <= PIC_TEXT_MAX - PIC_WINDOW) {
    uint64_t zeros = PicWindow(out + kept, at + kept);
    if (zeros != 0) {
      uint32_t length = kept + PicLowestBit(zeros);
      out[length] = '\0';
      return static_cast<int32_t>(length);
    }
    kept += PIC_WINDOW;
  }
  *scanned = kept;
  return -1;
}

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
  const PicAlign *align = &kPicAlign[mode & 0x0F];
  TextHead head;
  head.align = static_cast<uint16_t>((data->text.head.align & align->keep) |
                                     align->flags);
  head.x = static_cast<int16_t>(data->save.x);
  int32_t y = static_cast<int16_t>(data->save.y) -
              ((data->save.charHeight / 2) & align->lower);
  head.y = static_cast<int16_t>(y & ~((y >> 31) & align->lower));
  head.count = count;
  data->text.head = head;
  SoObject(proc, SO_OBJ_TEXT, static_cast<int32_t>(sizeof(TextHead) + count),
           &data->text);
}

#endif /* RORAR_PIC_TEXT_H */
