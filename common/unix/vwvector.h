/*
 * vwvector.h - the output routines of the host and the vector records that
 * the filter hands to them.
 *
 * The host registers numbered output routines (IDs 1 to 65) with VwSetSoRtn;
 * the filter calls five of them. Every call passes the routine's own
 * arguments first and then the two user values of VwSetUser. A record pointer
 * is valid only during the call: copy the record if you need it later.
 * Multi-byte fields are in native byte order.
 */
#ifndef RORAR_VWVECTOR_H
#define RORAR_VWVECTOR_H

#include "vwtypes.h"

VW_EXTERN_C_BEGIN

/* Output routine IDs. */
enum {
  SO_ROUTINE_FIRST = 1,
  SO_BREAK = 13,        /* BreakRtn */
  SO_SECTIONTYPE = 26,  /* SectionTypeRtn */
  SO_VECTORHEADER = 51, /* HeaderRtn */
  SO_VECTOROBJECT = 52, /* ObjectRtn */
  SO_VECTORATTR = 53,   /* AttributeRtn */
  SO_ROUTINE_LAST = 65,
  SO_ROUTINE_COUNT = 65
};

/* Break codes passed to BreakRtn. */
enum {
  SO_BREAK_EOF = 2,    /* the picture has ended; the answer is ignored */
  SO_BREAK_OBJECT = 10 /* after every drawing object; non-zero pauses */
};

/* Section type passed to SectionTypeRtn. */
enum { SO_SECTION_VECTOR = 6 };

/* Attribute codes (AttributeRtn). */
enum {
  SO_ATTR_FONT = 256,         /* FontRecord, 50 bytes */
  SO_ATTR_PEN = 257,          /* PenRecord, 12 bytes */
  SO_ATTR_BRUSH = 258,        /* BrushRecord, 12 bytes */
  SO_ATTR_POLYFILLMODE = 259, /* int16: 1 even-odd (0x30), 2 winding (0xD0) */
  SO_ATTR_BKMODE = 263        /* int16, always 1, first of every read call */
};

/* Object codes (ObjectRtn). */
enum {
  SO_OBJ_LINE = 773,         /* LineRecord, 8 bytes */
  SO_OBJ_BEGINPOLYGON = 775, /* PolygonHeader, 4 bytes */
  SO_OBJ_ENDPOLYGON = 776,   /* no record: null, size 0 */
  SO_OBJ_TEXT = 786,         /* TextRecord, 8 + characters */
  SO_OBJ_POINTS = 787        /* PointItem[], 4 bytes a point */
};

/* Colours are 0x00BBGGRR. */
typedef uint32_t VwColor;

typedef struct VectorHeader {
  uint16_t size; /* 20 */
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
  uint16_t unitsPerInchX;
  uint16_t unitsPerInchY;
  uint16_t flags;
  VwColor background;
} VectorHeader;

typedef struct PenRecord {
  uint16_t style;
  uint16_t width1;
  uint16_t width2;
  uint16_t unused;
  VwColor color;
} PenRecord;

typedef struct BrushRecord {
  uint32_t reserved0;
  VwColor color;
  uint32_t reserved8;
} BrushRecord;

/* Field order and widths of the 16-bit logical font record.
 *
 * escapement and orientation give the direction of the text's baseline in
 * tenths of a degree, clockwise as the page is seen with Y growing upwards:
 * a host turns the text from the frame's X axis towards its -Y axis. So 900
 * reads downwards, 1800 upside down, and 2700 upwards: the Y-axis title that
 * 1-2-3 writes at X = 0 with angle 2700 and top alignment reads from bottom
 * to top and lies to the right of X = 0, on the page. */
typedef struct FontRecord {
  int16_t height;
  int16_t width;
  int16_t escapement;  /* tenths of a degree; see below */
  int16_t orientation; /* tenths of a degree */
  int16_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily; /* 16: a serif (roman) family */
  char faceName[32];
} FontRecord;

typedef struct LineRecord {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
} LineRecord;

typedef struct PolygonHeader {
  uint16_t kind;  /* 2 */
  int16_t points; /* entries of the point list that follows */
} PolygonHeader;

typedef struct PointItem {
  int16_t x;
  int16_t y;
} PointItem;

#define VW_MAX_POLYGON_POINTS 128
#define VW_TEXT_AREA 506 /* 505 characters and a NUL */

/* Alignment flags of a text, in its own turned frame: horizontal 0 left,
 * 2 right, 6 centre, plus vertical 0 top, 8 bottom. Top and bottom are the
 * edges of the character cell, not the baseline: a text aligned at the top
 * hangs below its point by the font's ascent, one aligned at the bottom
 * stands above it by the font's descent. */
enum {
  VW_ALIGN_LEFT = 0,
  VW_ALIGN_RIGHT = 2,
  VW_ALIGN_CENTER = 6,
  VW_ALIGN_TOP = 0,
  VW_ALIGN_BOTTOM = 8
};

typedef struct TextHead {
  int16_t x;
  int16_t y;
  uint16_t align;
  uint16_t count; /* characters, without the terminator */
} TextHead;

typedef struct TextRecord {
  TextHead head;
  char text[VW_TEXT_AREA];
} TextRecord;

/* How the filter calls the five routines that it uses. */
typedef int32_t (*BreakRtn)(int32_t code, int32_t zero, VwUser user1,
                            VwUser user2);
typedef void (*SectionTypeRtn)(int32_t sectionType, VwUser user1, VwUser user2);
typedef void (*HeaderRtn)(const VectorHeader *header, VwUser user1,
                          VwUser user2);
typedef void (*ObjectRtn)(int32_t code, int32_t size, const void *record,
                          VwUser user1, VwUser user2);
typedef void (*AttributeRtn)(int32_t code, int32_t size, const void *record,
                             VwUser user1, VwUser user2);

VW_STATIC_ASSERT(sizeof(VectorHeader) == 20, "VectorHeader");
VW_STATIC_ASSERT(offsetof(VectorHeader, flags) == 14, "header flags");
VW_STATIC_ASSERT(offsetof(VectorHeader, background) == 16, "background");
VW_STATIC_ASSERT(sizeof(PenRecord) == 12, "PenRecord");
VW_STATIC_ASSERT(offsetof(PenRecord, color) == 8, "pen colour");
VW_STATIC_ASSERT(sizeof(BrushRecord) == 12, "BrushRecord");
VW_STATIC_ASSERT(offsetof(BrushRecord, color) == 4, "brush colour");
VW_STATIC_ASSERT(sizeof(FontRecord) == 50, "FontRecord");
VW_STATIC_ASSERT(offsetof(FontRecord, weight) == 8, "font weight");
VW_STATIC_ASSERT(offsetof(FontRecord, pitchAndFamily) == 17, "pitch");
VW_STATIC_ASSERT(offsetof(FontRecord, faceName) == 18, "face name");
VW_STATIC_ASSERT(sizeof(LineRecord) == 8, "LineRecord");
VW_STATIC_ASSERT(sizeof(PolygonHeader) == 4, "PolygonHeader");
VW_STATIC_ASSERT(sizeof(PointItem) == 4, "PointItem");
VW_STATIC_ASSERT(sizeof(TextHead) == 8, "TextHead");
VW_STATIC_ASSERT(offsetof(TextRecord, text) == 8, "characters at 8");
VW_STATIC_ASSERT(sizeof(TextRecord) == 514, "TextRecord");

VW_EXTERN_C_END

#endif /* RORAR_VWVECTOR_H */
