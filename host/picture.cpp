#include "picture.h"

#include <cstring>
#include <utility>

namespace rorar::host {

// The size that the logical font record's height 0 stands for: the
// filter's default character height.
static constexpr double kDefaultTextSize = 240;

double Frame::inchesWide() const {
  return width() / (unitsPerInchX > 0 ? unitsPerInchX : 600);
}
double Frame::inchesHigh() const {
  return height() / (unitsPerInchY > 0 ? unitsPerInchY : 600);
}

std::string FamilyOf(const char *faceName, size_t faceSize,
                     uint8_t pitchAndFamily) {
  std::string face(faceName, strnlen(faceName, faceSize));
  if (!face.empty()) {
    return face;
  }
  switch (pitchAndFamily & 0xF0) {
  case 0x10: // FF_ROMAN
    return "serif";
  case 0x20: // FF_SWISS
    return "sans-serif";
  case 0x30: // FF_MODERN
    return "monospace";
  case 0x40: // FF_SCRIPT
    return "cursive";
  case 0x50: // FF_DECORATIVE
    return "fantasy";
  default: // FF_DONTCARE: by pitch, fixed or not
    return (pitchAndFamily & 0x03) == 1 ? "monospace" : "sans-serif";
  }
}

std::string Utf8Of(const std::string &bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      out += '?';
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string CssColor(uint32_t color) {
  static const char kHex[] = "0123456789abcdef";
  std::string css = "#000000";
  for (int i = 0; i < 3; i++) {
    uint32_t channel = (color >> (8 * i)) & 0xFF; // red first
    css[1 + 2 * i] = kHex[channel >> 4];
    css[2 + 2 * i] = kHex[channel & 0x0F];
  }
  return css;
}

Picture PictureOf(const std::vector<Call> &calls) {
  Picture picture;
  PenRecord pen{};
  BrushRecord brush{};
  FontRecord font{};
  font.pitchAndFamily = 16;
  font.weight = 400;
  int16_t fillMode = 1;
  Shape polygon;
  bool inPolygon = false;
  // A shape at most for every drawing object, each of which ends in a break.
  size_t drawn = 0;
  for (const Call &call : calls) {
    drawn += call.routine == SO_BREAK && call.code == SO_BREAK_OBJECT;
  }
  picture.shapes.reserve(drawn);

  for (const Call &call : calls) {
    if (call.routine == SO_VECTORHEADER && call.bytes.size() >= 20) {
      VectorHeader h = call.as<VectorHeader>();
      picture.frame.left = h.left;
      picture.frame.top = h.top;
      picture.frame.right = h.right;
      picture.frame.bottom = h.bottom;
      picture.frame.unitsPerInchX = h.unitsPerInchX;
      picture.frame.unitsPerInchY = h.unitsPerInchY;
      picture.frame.background = h.background & 0x00FFFFFF;
    } else if (call.routine == SO_VECTORATTR) {
      switch (call.code) {
      case SO_ATTR_PEN:
        pen = call.as<PenRecord>();
        break;
      case SO_ATTR_BRUSH:
        brush = call.as<BrushRecord>();
        break;
      case SO_ATTR_FONT:
        font = call.as<FontRecord>();
        break;
      case SO_ATTR_POLYFILLMODE:
        fillMode = call.as<int16_t>();
        break;
      default:
        break;
      }
    } else if (call.routine == SO_VECTOROBJECT) {
      switch (call.code) {
      case SO_OBJ_LINE: {
        LineRecord l = call.as<LineRecord>();
        Shape s;
        s.kind = Shape::Line;
        s.points = {{l.x1, l.y1}, {l.x2, l.y2}};
        s.pen = pen.color & 0x00FFFFFF;
        picture.shapes.push_back(std::move(s));
        picture.lines++;
        break;
      }
      case SO_OBJ_BEGINPOLYGON:
        polygon = Shape();
        polygon.kind = Shape::Polygon;
        polygon.pen = pen.color & 0x00FFFFFF;
        polygon.brush = brush.color & 0x00FFFFFF;
        polygon.evenOdd = fillMode != 2;
        inPolygon = true;
        picture.polygons++;
        break;
      case SO_OBJ_POINTS:
        polygon.points.reserve(polygon.points.size() + call.bytes.size() / 4);
        for (size_t i = 0; i + 4 <= call.bytes.size(); i += 4) {
          PointItem p;
          std::memcpy(&p, call.bytes.data() + i, sizeof p);
          polygon.points.push_back({p.x, p.y});
        }
        break;
      case SO_OBJ_ENDPOLYGON:
        if (inPolygon && !polygon.points.empty()) {
          picture.shapes.push_back(std::move(polygon));
        }
        inPolygon = false;
        break;
      case SO_OBJ_TEXT: {
        if (call.bytes.size() < sizeof(TextHead)) {
          break;
        }
        TextHead head = call.as<TextHead>();
        Shape s;
        s.kind = Shape::Text;
        s.at = {head.x, head.y};
        size_t n = call.bytes.size() - sizeof(TextHead);
        if (n > head.count) {
          n = head.count;
        }
        s.text.assign(call.bytes.begin() + sizeof(TextHead),
                      call.bytes.begin() +
                          static_cast<std::ptrdiff_t>(sizeof(TextHead) + n));
        int height = font.height < 0 ? -font.height : font.height;
        s.size = height == 0 ? kDefaultTextSize : height;
        s.angle = font.escapement / 10.0;
        unsigned h = head.align & 0x06;
        s.halign = h == VW_ALIGN_CENTER  ? HAlign::Centre
                   : h == VW_ALIGN_RIGHT ? HAlign::Right
                                         : HAlign::Left;
        s.valign =
            (head.align & VW_ALIGN_BOTTOM) != 0 ? VAlign::Bottom : VAlign::Top;
        s.family =
            FamilyOf(font.faceName, sizeof font.faceName, font.pitchAndFamily);
        s.bold = font.weight >= 600;
        s.italic = font.italic != 0;
        s.pen = pen.color & 0x00FFFFFF;
        picture.shapes.push_back(std::move(s));
        picture.texts++;
        break;
      }
      default:
        break;
      }
    }
  }
  return picture;
}

} // namespace rorar::host
