/*
 * Writes a recorded host call as one JSON object. JsonOf opens the object with the routine, picks
 * the members that suit that routine, and hands calls that carry a record to RecordName for a
 * readable name and to Fields for the decoded contents. Fields compares the number of bytes held
 * with the size of a fixed structure before reading it, so a short record still yields an object,
 * only without those fields.
 */
#include "trace_json.h"

#include <cstdio>
#include <cstring>

namespace rorar::host {

namespace {

// The result includes its own quotation marks, so it goes into the object through raw() and not
// str(). The value 255 gives "0x000000FF", quotes included.
std::string Color(uint32_t c) {
  char s[16];
  std::snprintf(s, sizeof s, "\"0x%08X\"", c);
  return s;
}

// Codes are looked up within their routine, since attributes and objects are numbered separately.
// A null result makes JsonOf leave out the name; the code is still written.
const char *RecordName(const Call &c) {
  if (c.routine == SO_VECTORATTR) {
    switch (c.code) {
    case SO_ATTR_FONT:
      return "font";
    case SO_ATTR_PEN:
      return "pen";
    case SO_ATTR_BRUSH:
      return "brush";
    case SO_ATTR_POLYFILLMODE:
      return "fillMode";
    case SO_ATTR_BKMODE:
      return "backgroundMode";
    default:
      return nullptr;
    }
  }
  if (c.routine == SO_VECTOROBJECT) {
    switch (c.code) {
    case SO_OBJ_LINE:
      return "line";
    case SO_OBJ_BEGINPOLYGON:
      return "beginPolygon";
    case SO_OBJ_POINTS:
      return "points";
    case SO_OBJ_ENDPOLYGON:
      return "endPolygon";
    case SO_OBJ_TEXT:
      return "text";
    default:
      return nullptr;
    }
  }
  return nullptr;
}

void Fields(const Call &c, JsonObject &o) {
  size_t n = c.bytes.size();
  if (c.routine == SO_VECTORHEADER && n >= sizeof(VectorHeader)) {
    VectorHeader h = c.as<VectorHeader>();
    o.num("headerSize", h.size)
        .num("left", h.left)
        .num("top", h.top)
        .num("right", h.right)
        .num("bottom", h.bottom)
        .num("unitsPerInchX", h.unitsPerInchX)
        .num("unitsPerInchY", h.unitsPerInchY)
        .num("flags", h.flags)
        .raw("background", Color(h.background));
    return;
  }
  if (c.routine == SO_VECTORATTR) {
    if (c.code == SO_ATTR_PEN && n >= sizeof(PenRecord)) {
      PenRecord p = c.as<PenRecord>();
      o.num("style", p.style)
          .num("width1", p.width1)
          .num("width2", p.width2)
          .num("unused", p.unused)
          .raw("color", Color(p.color));
    } else if (c.code == SO_ATTR_BRUSH && n >= sizeof(BrushRecord)) {
      BrushRecord b = c.as<BrushRecord>();
      o.num("reserved0", b.reserved0)
          .raw("color", Color(b.color))
          .num("reserved8", b.reserved8);
    } else if (c.code == SO_ATTR_FONT && n >= sizeof(FontRecord)) {
      // The face name may fill its array with no zero byte at the end, so its length is bounded by
      // the array's size.
      FontRecord f = c.as<FontRecord>();
      o.num("height", f.height)
          .num("width", f.width)
          .num("escapement", f.escapement)
          .num("orientation", f.orientation)
          .num("weight", f.weight)
          .num("italic", f.italic)
          .num("underline", f.underline)
          .num("strikeOut", f.strikeOut)
          .num("charSet", f.charSet)
          .num("outPrecision", f.outPrecision)
          .num("clipPrecision", f.clipPrecision)
          .num("quality", f.quality)
          .num("pitchAndFamily", f.pitchAndFamily)
          .text("faceName",
                std::string_view(f.faceName,
                                 strnlen(f.faceName, sizeof f.faceName)));
    } else if ((c.code == SO_ATTR_POLYFILLMODE || c.code == SO_ATTR_BKMODE) &&
               n >= 2) {
      o.num("value", c.as<int16_t>());
    }
    return;
  }
  if (c.routine == SO_VECTOROBJECT) {
    if (c.code == SO_OBJ_LINE && n >= sizeof(LineRecord)) {
      LineRecord l = c.as<LineRecord>();
      o.num("x1", l.x1).num("y1", l.y1).num("x2", l.x2).num("y2", l.y2);
    } else if (c.code == SO_OBJ_BEGINPOLYGON && n >= sizeof(PolygonHeader)) {
      PolygonHeader h = c.as<PolygonHeader>();
      o.num("kind", h.kind).num("count", h.points);
    } else if (c.code == SO_OBJ_POINTS) {
      std::string list = "[";
      // The number of points comes from the bytes held, and an incomplete last point is dropped:
      // 10 bytes give two points. Points (1,2) and (3,4) become [[1,2],[3,4]], and an empty record
      // gives [].
      for (size_t i = 0; i + 4 <= n; i += 4) {
        PointItem p;
        std::memcpy(&p, c.bytes.data() + i, sizeof p);
        list += i == 0 ? "[" : ",[";
        list += std::to_string(p.x) + "," + std::to_string(p.y) + "]";
      }
      o.raw("points", list + "]");
    } else if (c.code == SO_OBJ_TEXT && n >= sizeof(TextHead)) {
      TextHead h = c.as<TextHead>();
      o.num("x", h.x).num("y", h.y).num("align", h.align).num("count", h.count);
      // The text runs from the end of the head to the end of the record; its length does not
      // depend on h.count, which is only reported.
      o.text("text", std::string_view(reinterpret_cast<const char *>(
                                          c.bytes.data() + sizeof(TextHead)),
                                      n - sizeof(TextHead)));
    }
  }
}

} // namespace

std::string JsonOf(const Call &c, bool raw, const TextDecoder &text) {
  JsonObject o(text);
  o.str("routine", RoutineName(c.routine)).num("id", c.routine);
  // A break call has no record, so its answer is written in place of a size and fields. A section
  // call has only its type, which arrives in `code`.
  if (c.routine == SO_BREAK) {
    o.num("code", c.code).num("zero", c.zero).num("answer", c.answer);
  } else if (c.routine == SO_SECTIONTYPE) {
    o.num("type", c.code);
  } else {
    if (c.routine != SO_VECTORHEADER) {
      o.num("code", c.code);
    }
    if (const char *name = RecordName(c)) {
      o.str("name", name);
    }
    o.num("size", c.size);
    if (c.null) {
      o.raw("record", "null");
    }
    Fields(c, o);
  }
  // The hex bytes are added for any routine that holds some, even when the record was too short to
  // decode. Each byte takes two digits, so 10 becomes "0a".
  if (raw && !c.bytes.empty()) {
    std::string hex;
    for (uint8_t b : c.bytes) {
      char h[4];
      std::snprintf(h, sizeof h, "%02x", b);
      hex += h;
    }
    o.str("bytes", hex);
  }
  return o.done();
}

} // namespace rorar::host
