/*
 * pic_text.cpp - opcode 0xA8: a mode byte (angle in the high four bits,
 * alignment in the low four) and a zero-terminated string, drawn at the
 * current point.
 */
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/* Strings are scanned in windows of this many bytes: copied to the record
 * and tested for their terminator at once. */
#define PIC_WINDOW 64
VW_STATIC_ASSERT(PIC_TEXT_IN_BLOCK == 2 + PIC_WINDOW, "opcode, mode, window");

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

/* Sends the text whose mode byte and string have been read: the font when
 * the character size or the angle changed, then the text record. */
static inline void PicSendText(VwProc *proc, int32_t mode, uint16_t count) {
  PicData *data = &proc->pic;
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

void PicText(CharFile *handle, VwProc *proc) {
  PicData *data = &proc->pic;
  int32_t mode = PicNextByte(handle, data) & 0xFF;
  uint16_t count = ReadString(handle, data);
  PicSendText(proc, mode, count);
}

int PicTextInBlock(VwProc *proc) {
  PicData *data = &proc->pic;
  const uint8_t *c = data->cursor;
  if (data->remaining < PIC_TEXT_IN_BLOCK) {
    return 0;
  }
  uint64_t zeros = PicWindow(data->text.text, c + 2);
  if (zeros == 0) {
    return 0;
  }
  uint32_t length = PicLowestBit(zeros);
  data->text.text[length] = '\0';
  data->cursor = c + 3 + length;
  data->remaining -= static_cast<int32_t>(3 + length);
  PicSendText(proc, c[1], static_cast<uint16_t>(length));
  return 1;
}
