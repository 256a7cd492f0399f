/*
 * Turns the filter's records into shapes and hands them to a sink. Attribute records only update
 * the current pen, brush, font and fill mode; object records copy from these into a shape, so
 * their order decides how each shape looks. Everything drawn passes through emit(), which sends
 * the frame first, and from then on headers are ignored. The same file makes the CSS family lists
 * and colours that the shapes and their writers use.
 */
#include "picture.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "text_geometry.h"

namespace rorar::host {

// The default frame is 3200 / 600, about 5.33 inches wide.
double Frame::inchesWide() const {
  return width() / (unitsPerInchX > 0 ? unitsPerInchX : 600);
}
double Frame::inchesHigh() const {
  return height() / (unitsPerInchY > 0 ? unitsPerInchY : 600);
}

namespace {

// Whether a family name can stand in a CSS list unquoted: words that are
// each an identifier (a letter, or a hyphen and a letter, first; letters,
// digits and hyphens after), and not a generic family's keyword. Every
// renderer reads such a list, where some fail on quotes.
bool Unquotable(const std::string &name) {
  // Unquoted, a face with one of these names would be taken as the CSS keyword and not as a font.
  static const char *const kGeneric[] = {"serif",   "sans-serif", "monospace",
                                         "cursive", "fantasy",    "inherit",
                                         "initial", "default",    "unset"};
  for (const char *g : kGeneric) {
    if (name == g) {
      return false;
    }
  }
  // True while the next character must begin a word. "Courier New" passes; "Lotus 123" does not,
  // because its second word begins with a digit.
  bool wordStart = true;
  for (size_t i = 0; i < name.size(); i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == ' ') {
      if (wordStart) {
        return false; // two spaces, or one at the start
      }
      wordStart = true;
      continue;
    }
    if (wordStart) {
      unsigned char next =
          i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
      if (!(std::isalpha(c) || (c == '-' && std::isalpha(next)))) {
        return false;
      }
      wordStart = false;
    } else if (!(std::isalnum(c) || c == '-')) {
      return false;
    }
  }
  // Still true here for an empty name or one that ends in a space, and both are refused.
  return !wordStart;
}

} // namespace

std::string FamilyOf(const std::string &face, uint8_t pitchAndFamily) {
  const char *generic;
  // The high four bits hold the class and the low two the pitch: 34 is 0x22, so swiss, and its
  // pitch is not looked at.
  switch (pitchAndFamily & 0xF0) {
  case 0x10: // FF_ROMAN
    generic = "Liberation Serif, Times New Roman, Times, serif";
    break;
  case 0x20: // FF_SWISS
    generic = "Liberation Sans, Arial, Helvetica, sans-serif";
    break;
  case 0x30: // FF_MODERN
    generic = "Liberation Mono, Courier New, Courier, monospace";
    break;
  case 0x40: // FF_SCRIPT
    generic = "cursive";
    break;
  case 0x50: // FF_DECORATIVE
    generic = "fantasy";
    break;
  default: // FF_DONTCARE: by pitch, fixed or not
    generic = (pitchAndFamily & 0x03) == 1
                  ? "Liberation Mono, Courier New, Courier, monospace"
                  : "Liberation Sans, Arial, Helvetica, sans-serif";
  }
  if (face.empty()) {
    return generic;
  }
  if (Unquotable(face)) {
    return face + ", " + generic;
  }
  // The face as a quoted CSS name.
  std::string list = "'";
  for (char c : face) {
    // Within single quotes both characters need a backslash: O'Neil becomes 'O\'Neil'.
    if (c == '\\' || c == '\'') {
      list += '\\';
    }
    list += c;
  }
  return list + "', " + generic;
}

bool TextLineOf(int routine, int32_t code, const uint8_t *bytes, size_t size,
                const TextDecoder &text, std::string *line) {
  // A record no longer than its head has no characters, so it gives no line.
  if (routine != SO_VECTOROBJECT || code != SO_OBJ_TEXT ||
      size <= sizeof(TextHead)) {
    return false;
  }
  *line = text.shown(
      std::string_view(reinterpret_cast<const char *>(bytes) + sizeof(TextHead),
                       size - sizeof(TextHead)));
  return true;
}

std::string CssColor(uint32_t color) {
  static const char kHex[] = "0123456789abcdef";
  std::string css = "#000000";
  // Red is in the lowest byte: 0x00FF8000 gives 00, 80, ff and so "#0080ff". The top byte is
  // ignored.
  for (int i = 0; i < 3; i++) {
    uint32_t channel = (color >> (8 * i)) & 0xFF; // red first
    css[1 + 2 * i] = kHex[channel >> 4];
    css[2 + 2 * i] = kHex[channel & 0x0F];
  }
  return css;
}

// The shapes kept whole, for PictureMaker::take().
class PictureMaker::Keeper : public ShapeSink {
public:
  void begin(const Frame &frame) override { picture.frame = frame; }
  void shape(const Shape &shape) override { picture.shapes.push_back(shape); }
  Picture picture;
};

PictureMaker::PictureMaker(const TextDecoder &text)
    : text_(text), kept_(std::make_shared<Keeper>()), sink_(*kept_) {
  // Until a font record comes, text is roman (16 is 0x10) and of normal weight.
  font_.pitchAndFamily = 16;
  font_.weight = 400;
}

// kept_ stays null here, so take() on such a maker returns the frame and counts without shapes.
PictureMaker::PictureMaker(ShapeSink &sink, const TextDecoder &text)
    : text_(text), sink_(sink) {
  font_.pitchAndFamily = 16;
  font_.weight = 400;
}

void PictureMaker::add(int routine, int32_t code, const uint8_t *bytes,
                       size_t size) {
  switch (routine) {
  case SO_VECTORHEADER:
    header(bytes, size);
    break;
  case SO_VECTORATTR:
    attribute(code, bytes, size);
    break;
  case SO_VECTOROBJECT:
    object(code, bytes, size);
    break;
  default:
    break;
  }
}

// The flag is what keeps begin() to one call, however often emit(), take() or the caller comes
// here.
void PictureMaker::finish() {
  if (!begun_) {
    begun_ = true;
    sink_.begin(frame_);
  }
}

Picture PictureMaker::take() {
  finish();
  Picture p;
  // The shapes are moved out, not copied, so a second take() cannot give them again. The frame and
  // counts are the maker's own and are set below for either constructor.
  if (kept_) {
    p = std::move(kept_->picture);
  }
  p.frame = frame_;
  p.lines = lines_;
  p.polygons = polygons_;
  p.texts = texts_;
  return p;
}

void PictureMaker::emit(const Shape &shape) {
  finish();
  sink_.shape(shape);
}

void PictureMaker::header(const uint8_t *bytes, size_t size) {
  // A short header is dropped whole, and a late one too, because the sink already has the frame.
  // Of several before the first shape, the last counts.
  if (size < 20 || begun_) {
    return;
  }
  VectorHeader h = RecordAs<VectorHeader>(bytes, size);
  frame_.left = h.left;
  frame_.top = h.top;
  frame_.right = h.right;
  frame_.bottom = h.bottom;
  frame_.unitsPerInchX = h.unitsPerInchX;
  frame_.unitsPerInchY = h.unitsPerInchY;
  frame_.background = h.background & 0x00FFFFFF;
}

void PictureMaker::attribute(int32_t code, const uint8_t *bytes, size_t size) {
  switch (code) {
  case SO_ATTR_PEN:
    // Each record replaces the whole attribute; fields that a short one lacks become 0 and do not
    // keep their earlier value.
    pen_ = RecordAs<PenRecord>(bytes, size);
    break;
  case SO_ATTR_BRUSH:
    brush_ = RecordAs<BrushRecord>(bytes, size);
    break;
  case SO_ATTR_FONT:
    font_ = RecordAs<FontRecord>(bytes, size);
    break;
  case SO_ATTR_POLYFILLMODE:
    fillMode_ = RecordAs<int16_t>(bytes, size);
    break;
  default:
    break;
  }
}

void PictureMaker::object(int32_t code, const uint8_t *bytes, size_t size) {
  switch (code) {
  case SO_OBJ_LINE:
    line(bytes, size);
    break;
  case SO_OBJ_BEGINPOLYGON:
    beginPolygon();
    break;
  case SO_OBJ_POINTS:
    points(bytes, size);
    break;
  case SO_OBJ_ENDPOLYGON:
    endPolygon();
    break;
  case SO_OBJ_TEXT:
    text(bytes, size);
    break;
  default:
    break;
  }
}

void PictureMaker::line(const uint8_t *bytes, size_t size) {
  LineRecord l = RecordAs<LineRecord>(bytes, size);
  line_.kind = Shape::Line;
  line_.points.assign({{l.x1, l.y1}, {l.x2, l.y2}});
  line_.pen = pen_.color & 0x00FFFFFF;
  lines_++;
  emit(line_);
}

// Colours and fill rule are taken now, so attributes that change before the end do not affect this
// polygon. It is counted here, even if it turns out to have no points and is never emitted.
void PictureMaker::beginPolygon() {
  polygon_.kind = Shape::Polygon;
  polygon_.points.clear();
  polygon_.pen = pen_.color & 0x00FFFFFF;
  polygon_.brush = brush_.color & 0x00FFFFFF;
  // Any mode but 2 fills even-odd, including 0 from an empty record.
  polygon_.evenOdd = fillMode_ != 2;
  inPolygon_ = true;
  polygons_++;
}

// May come several times for one polygon; the points are appended in order.
void PictureMaker::points(const uint8_t *bytes, size_t size) {
  polygon_.points.reserve(polygon_.points.size() + size / 4);
  // Takes whole 4-byte points only: 10 bytes give two, and the last 2 are left. Copying avoids
  // relying on the alignment of the filter's buffer.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    PointItem p;
    std::memcpy(&p, bytes + i, sizeof p);
    polygon_.points.push_back({p.x, p.y});
  }
}

void PictureMaker::endPolygon() {
  // Points that came without a begin are thrown away here, as is a polygon without points;
  // clearing keeps them out of the next one.
  if (inPolygon_ && !polygon_.points.empty()) {
    emit(polygon_);
  }
  polygon_.points.clear();
  inPolygon_ = false;
}

void PictureMaker::text(const uint8_t *bytes, size_t size) {
  if (size < sizeof(TextHead)) {
    return;
  }
  TextHead head = RecordAs<TextHead>(bytes, size);
  Shape &s = textShape_;
  s.kind = Shape::Text;
  s.at = {head.x, head.y};
  size_t n = size - sizeof(TextHead);
  // The smaller of the two lengths wins: a count of 5 with 8 bytes present shows five characters,
  // and a count of 8 with 5 present does not read past the record.
  if (n > head.count) {
    n = head.count;
  }
  s.text = text_.shown(std::string_view(
      reinterpret_cast<const char *>(bytes) + sizeof(TextHead), n));
  // Tenths of a degree: 900 becomes 90.
  s.angle = font_.escapement / 10.0;
  // Centre has both bits set and right only one of them, so the pair is compared as a value;
  // testing the bit for right alone would match centred text too.
  unsigned h = head.align & 0x06;
  s.halign = h == VW_ALIGN_CENTER  ? HAlign::Centre
             : h == VW_ALIGN_RIGHT ? HAlign::Right
                                   : HAlign::Left;
  s.valign = (head.align & VW_ALIGN_BOTTOM) != 0 ? VAlign::Bottom : VAlign::Top;
  // The face name may fill its field without a terminating zero, hence the bounded length.
  s.family = FamilyOf(
      text_.shown(std::string_view(
          font_.faceName, strnlen(font_.faceName, sizeof font_.faceName))),
      font_.pitchAndFamily);
  // Needs the family set just above, as the em is worked out for that font.
  s.size = EmOfHeight(font_.height, s.family);
  s.bold = font_.weight >= 600;
  s.italic = font_.italic != 0;
  s.pen = pen_.color & 0x00FFFFFF;
  texts_++;
  emit(s);
}

} // namespace rorar::host
