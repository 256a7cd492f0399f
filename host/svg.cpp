#include "svg.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

namespace rorar::host {

namespace {

// std::to_chars of a double, or printf's same digits in the C++ libraries
// that have no floating-point to_chars (Emscripten's).
std::to_chars_result DoubleChars(char *first, char *last, double v,
                                 std::chars_format format, int precision) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, v, format, precision);
#else
  const char *spec = format == std::chars_format::fixed ? "%.*f" : "%.*g";
  int n = std::snprintf(first, static_cast<size_t>(last - first), spec,
                        precision, v);
  if (n < 0 || n >= last - first) {
    return {last, std::errc::value_too_large};
  }
  return {first + n, std::errc()};
#endif
}

// The document as it is written: every piece goes straight onto its end,
// with no temporary string on the way.
class Writer {
public:
  explicit Writer(std::string &out) : out_(out) {}

  Writer &put(std::string_view text) {
    out_.append(text);
    return *this;
  }
  // A number as "%.0f" gives a whole one below 1e9 and "%.4g" any other, in
  // the C locale; std::to_chars writes the same, without printf's cost.
  // A whole number, nearly every one in a drawing, is written as an integer,
  // which is quicker still; -0 goes the long way, which keeps its sign as
  // printf does.
  Writer &num(double v) {
    char s[32];
    std::to_chars_result r;
    if (v == std::floor(v) && std::fabs(v) < 1e9) {
      r = v != 0 || !std::signbit(v)
              ? std::to_chars(s, s + sizeof s, static_cast<int32_t>(v))
              : DoubleChars(s, s + sizeof s, v, std::chars_format::fixed, 0);
    } else {
      r = DoubleChars(s, s + sizeof s, v, std::chars_format::general, 4);
    }
    out_.append(s, r.ptr);
    return *this;
  }
  // "#rrggbb" for a 0x00BBGGRR colour (short enough to need no allocation).
  Writer &color(uint32_t c) { return put(CssColor(c)); }
  // Text content or an attribute value, with the XML specials escaped.
  Writer &escaped(std::string_view text) {
    for (char c : text) {
      switch (c) {
      case '<':
        out_.append("&lt;");
        break;
      case '>':
        out_.append("&gt;");
        break;
      case '&':
        out_.append("&amp;");
        break;
      case '"':
        out_.append("&quot;");
        break;
      default:
        out_.push_back(c);
      }
    }
    return *this;
  }

private:
  std::string &out_;
};

constexpr std::string_view kHairline = " stroke-width=\"1\" "
                                       "vector-effect=\"non-scaling-stroke\"";

} // namespace

// The document goes to its sink in pieces of about this size.
constexpr size_t kPiece = 64 * 1024;

void SvgWriter::begin(const Frame &f) {
  frame_ = f;
  buffer_.reserve(kPiece + 4096);
  char inches[64];
  std::snprintf(inches, sizeof inches, "width=\"%.4fin\" height=\"%.4fin\"",
                f.inchesWide(), f.inchesHigh());
  Writer(buffer_)
      .put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" ")
      .put(inches)
      .put(" viewBox=\"0 0 ")
      .num(f.width())
      .put(" ")
      .num(f.height())
      .put("\">\n<rect x=\"0\" y=\"0\" width=\"")
      .num(f.width())
      .put("\" height=\"")
      .num(f.height())
      .put("\" fill=\"")
      .color(f.background)
      .put("\"/>\n");
}

void SvgWriter::shape(const Shape &s) {
  switch (s.kind) {
  case Shape::Line:
    line(s);
    break;
  case Shape::Polygon:
    polygon(s);
    break;
  case Shape::Text:
    text(s);
    break;
  }
  flushIfFull();
}

void SvgWriter::line(const Shape &s) {
  const Frame &f = frame_;
  Writer(buffer_)
      .put("<line x1=\"")
      .num(f.pageX(s.points[0].x))
      .put("\" y1=\"")
      .num(f.pageY(s.points[0].y))
      .put("\" x2=\"")
      .num(f.pageX(s.points[1].x))
      .put("\" y2=\"")
      .num(f.pageY(s.points[1].y))
      .put("\" stroke=\"")
      .color(s.pen)
      .put("\"")
      .put(kHairline)
      .put("/>\n");
}

void SvgWriter::polygon(const Shape &s) {
  const Frame &f = frame_;
  Writer w(buffer_);
  w.put("<polygon points=\"");
  for (size_t i = 0; i < s.points.size(); i++) {
    w.put(i == 0 ? "" : " ")
        .num(f.pageX(s.points[i].x))
        .put(",")
        .num(f.pageY(s.points[i].y));
  }
  w.put("\" fill=\"")
      .color(s.brush)
      .put("\" fill-rule=\"")
      .put(s.evenOdd ? "evenodd" : "nonzero")
      .put("\" stroke=\"")
      .color(s.pen)
      .put("\"")
      .put(kHairline)
      .put("/>\n");
}

void SvgWriter::text(const Shape &s) {
  const Frame &f = frame_;
  double x = f.pageX(s.at.x), y = f.pageY(s.at.y);
  double turn = f.pageTurn(s.angle);
  Writer w(buffer_);
  w.put("<text x=\"")
      .num(x)
      .put("\" y=\"")
      .num(y)
      .put("\" font-family=\"")
      .escaped(s.family)
      .put("\" font-size=\"")
      .num(s.size)
      .put("\"");
  if (s.bold) {
    w.put(" font-weight=\"bold\"");
  }
  if (s.italic) {
    w.put(" font-style=\"italic\"");
  }
  w.put(" fill=\"").color(s.pen).put("\"");
  if (s.halign != HAlign::Left) {
    w.put(s.halign == HAlign::Centre ? " text-anchor=\"middle\""
                                     : " text-anchor=\"end\"");
  }
  w.put(s.valign == VAlign::Top ? " dominant-baseline=\"text-before-edge\""
                                : " dominant-baseline=\"text-after-edge\"");
  if (turn != 0) {
    w.put(" transform=\"rotate(")
        .num(turn)
        .put(" ")
        .num(x)
        .put(" ")
        .num(y)
        .put(")\"");
  }
  w.put(" xml:space=\"preserve\">").escaped(s.text).put("</text>\n");
}

void SvgWriter::flushIfFull() {
  if (buffer_.size() >= kPiece) {
    failed_ = failed_ || !out_.write(buffer_);
    buffer_.clear();
  }
}

bool SvgWriter::finish(std::string *error) {
  buffer_.append("</svg>\n");
  failed_ = failed_ || !out_.write(buffer_);
  buffer_.clear();
  if (failed_) {
    *error = "the output refused the bytes";
  }
  return !failed_;
}

std::string SvgOf(const Picture &p) {
  StringSink out;
  SvgWriter svg(out);
  svg.begin(p.frame);
  for (const Shape &s : p.shapes) {
    svg.shape(s);
  }
  std::string ignored; // a string takes every piece
  svg.finish(&ignored);
  return std::move(out.text);
}

} // namespace rorar::host
