/*
 * pic_polygon.cpp - opcodes 0x30 (filled) and 0xD0 (filled and outlined in
 * black): a count byte b and b + 1 big-endian points, of which the first 128
 * reach the host.
 */
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pic_draw.h"

/* `count` points from the buffered block into the point list, in the
 * machine's byte order. A point is two 16-bit values, as in the file, so
 * this swaps the bytes of every 16-bit value: four points at a time with
 * SSE2 (WebAssembly's SIMD takes the same path, where the compiler does not
 * vectorise the plain loop as well), the rest one by one. */
static void PicTakePoints(PointItem *__restrict to,
                          const uint8_t *__restrict from, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    __m128i group =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 4 * i));
    group = _mm_or_si128(_mm_slli_epi16(group, 8), _mm_srli_epi16(group, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), group);
  }
#endif
  for (; i < count; i++) {
    to[i].x = static_cast<int16_t>(PicBig16(from + 4 * i));
    to[i].y = static_cast<int16_t>(PicBig16(from + 4 * i + 2));
  }
}

int PicPolygon(CharFile *handle, VwProc *proc, int outlined) {
  PicData *data = &proc->pic;

  if (outlined) {
    VwColor color = data->pen.color;
    data->pen.color = 0;
    SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
    data->pen.color = color;
  }
  data->attrValue = outlined ? 2 : 1;
  SoAttr(proc, SO_ATTR_POLYFILLMODE, sizeof data->attrValue, &data->attrValue);

  /* At the end of the data the count byte reads as -1: no points. */
  int32_t points = PicNextByte(handle, data) + 1;
  int32_t kept =
      points < VW_MAX_POLYGON_POINTS ? points : VW_MAX_POLYGON_POINTS;
  data->polygon.kind = 2;
  data->polygon.points = static_cast<int16_t>(kept);
  SoObject(proc, SO_OBJ_BEGINPOLYGON, sizeof(PolygonHeader), &data->polygon);

  PointItem *list = data->area.points;
  int32_t i = 0;
  while (i < kept) {
    /* The points wholly inside the buffered block are copied at once and
     * put into the machine's byte order; a point across the block's end
     * goes the long way. */
    int32_t whole = data->remaining / static_cast<int32_t>(sizeof(PointItem));
    int32_t n = kept - i < whole ? kept - i : whole;
    if (n > 0) {
      size_t bytes = static_cast<size_t>(n) * sizeof(PointItem);
      PicTakePoints(list + i, data->cursor, n);
      data->cursor += bytes;
      data->remaining -= static_cast<int32_t>(bytes);
      i += n;
      continue;
    }
    uint16_t x, y;
    PicGetPair(handle, data, &x, &y);
    list[i].x = static_cast<int16_t>(x);
    list[i].y = static_cast<int16_t>(y);
    i++;
  }
  if (points > kept) {
    PicSkip(handle, data,
            static_cast<uint32_t>(points - kept) * sizeof(PointItem));
  }

  SoObject(proc, SO_OBJ_POINTS, static_cast<int32_t>(sizeof(PointItem)) * kept,
           list);
  SoObject(proc, SO_OBJ_ENDPOLYGON, 0, nullptr);

  if (SoBreak(proc, SO_BREAK_OBJECT) != 0) {
    return 1;
  }
  if (outlined) {
    SoAttr(proc, SO_ATTR_PEN, sizeof(PenRecord), &data->pen);
  }
  return 0;
}
