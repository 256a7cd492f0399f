/*
 * pic_state.h - the per-instance state of the PIC reader.
 *
 * PicData is the first field of the instance block, so it lives exactly as
 * long as the instance and needs no allocation of its own. It holds the save
 * record (the only part a host copies out and back), the byte reader's block
 * buffer fields, and every record that is handed to the host by pointer.
 */
#ifndef RORAR_PIC_STATE_H
#define RORAR_PIC_STATE_H

#include <string.h>

#include "vwfile.h"
#include "vwfilter.h"
#include "vwvector.h"

/* The file is read in blocks of this size, each starting at a multiple of
 * it. */
#define PIC_BLOCK_SIZE 4096
/* The read buffer: one block plus a little slack that reads never fill. */
#define PIC_BUFFER_SIZE 4106
/* The file header that the stream skips. */
#define PIC_HEADER_SIZE 17
/* Block starts stay below this so that the next block position never passes
 * 2^31 - 1 (files of less than 2 GB). */
#define PIC_LAST_BLOCK_START                                                   \
  (INT32_MAX / PIC_BLOCK_SIZE * PIC_BLOCK_SIZE - PIC_BLOCK_SIZE)
/* The remaining count goes one below 0 for every byte asked for beyond the
 * data; it stops here so that the end of the data stays the end however
 * often the next byte is asked for. */
#define PIC_REMAINING_FLOOR (-(1 << 30))
/* What the 16-bit reader routines answer at the end of the data and for a
 * failed seek. */
#define PIC_EOF 0xFFFFu

/* The line record and the point list share their storage. */
typedef union PicLineArea {
  LineRecord line;
  PointItem points[VW_MAX_POLYGON_POINTS];
} PicLineArea;

typedef struct PicData {
  PicSave save;        /* checkpoint: position, current point, char size */
  VectorHeader header; /* handed to HeaderRtn */
  int16_t bufCount;    /* bytes that the last read delivered */
  int32_t nextBlock;   /* position one block past the buffered block's start */
  void *bufHandle;     /* the read buffer as the allocator gave it, or null */
  uint8_t *bufAddr;    /* where the buffer's bytes are read and filled */
  int32_t remaining;   /* buffered bytes not yet delivered; < 0 past the end */
  const uint8_t *cursor; /* next undelivered byte */
  PolygonHeader polygon;
  PenRecord pen;
  BrushRecord brush;
  FontRecord font;
  PicLineArea area;
  TextRecord text;   /* its alignment flags last from one text to the next */
  int16_t attrValue; /* the value of attributes 259 and 263 while sent */
} PicData;

/* The block reader. The character handle only supplies the host's file
 * object; its own buffer is not used. */
uint16_t PicFilBuf(CharFile *handle, PicData *data);
int32_t PicTell(CharFile *handle, PicData *data);
uint16_t PicSeek(CharFile *handle, int32_t target, uint16_t origin,
                 PicData *data);
/* Passes over `count` bytes exactly as that many next-byte steps would. */
void PicSkip(CharFile *handle, PicData *data, uint32_t count);
void *SUAlloc(uint32_t size, void *unused);
uint16_t AllocateMemory(void **handleField, uint8_t **addressField,
                        uint16_t size, void *proc);

/* The cursor and the count as a fast path keeps them: in two registers, not
 * in the instance, which every host call may read. A fast path loads them
 * once, moves them on as it takes bytes, and stores them back before any
 * host call and before it hands over to code that reads through the
 * instance. */
typedef struct PicSpan {
  const uint8_t *at; /* next undelivered byte */
  int32_t left;      /* buffered bytes from it on; < 0 past the end */
} PicSpan;

static inline PicSpan PicLoad(const PicData *data) {
  PicSpan span = {data->cursor, data->remaining};
  return span;
}

static inline void PicStore(PicData *data, PicSpan span) {
  data->cursor = span.at;
  data->remaining = span.left;
}

/* Takes `count` bytes, all of them buffered. */
static inline void PicAdvance(PicSpan *span, int32_t count) {
  span->at += count;
  span->left -= count;
}

/* The next byte, 0 to 255, or -1 at the end of the data. A decrement, a test
 * and a fetch; PicFilBuf only once per block. */
static inline int32_t PicNextByte(CharFile *handle, PicData *data) {
  if (--data->remaining < 0) {
    return static_cast<int16_t>(PicFilBuf(handle, data));
  }
  return *data->cursor++;
}

/* A big-endian 16-bit value as the file holds it, loaded whole. */
static inline uint16_t PicBig16(const uint8_t *at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint16_t value;
  memcpy(&value, at, sizeof value);
  return __builtin_bswap16(value);
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  uint16_t value;
  memcpy(&value, at, sizeof value);
  return value;
#else
  return static_cast<uint16_t>(at[0] << 8 | at[1]);
#endif
}

/* A big-endian 16-bit value. Past the end of the data each missing byte
 * counts as -1: 0xFEFF when both are missing, first * 256 - 1 when only the
 * second is. */
static inline uint16_t GetInt(CharFile *handle, PicData *data) {
  uint16_t value = static_cast<uint16_t>(PicNextByte(handle, data) * 256);
  return static_cast<uint16_t>(value + PicNextByte(handle, data));
}

/* Two big-endian 16-bit values, as two GetInt calls would give them. */
static inline void PicGetPair(CharFile *handle, PicData *data, uint16_t *a,
                              uint16_t *b) {
  if (data->remaining >= 4) {
    const uint8_t *c = data->cursor;
    *a = PicBig16(c);
    *b = PicBig16(c + 2);
    data->cursor = c + 4;
    data->remaining -= 4;
    return;
  }
  *a = GetInt(handle, data);
  *b = GetInt(handle, data);
}

#endif /* RORAR_PIC_STATE_H */
