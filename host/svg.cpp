#include "svg.h"

#include "chart_words.h"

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
  // A number to `places` decimals at most, its trailing zeros dropped, in
  // the C locale: the coordinates of what is placed between frame units.
  Writer &dec(double v, int places) {
    double scale = places == 1 ? 10 : 100;
    double r = std::round(v * scale) / scale;
    if (r == std::floor(r) && std::fabs(r) < 1e9) {
      return num(r == 0 ? 0.0 : r);
    }
    char s[40];
    std::to_chars_result res =
        DoubleChars(s, s + sizeof s, r, std::chars_format::fixed, places);
    char *end = res.ptr;
    while (end[-1] == '0') {
      end--;
    }
    end -= end[-1] == '.' ? 1 : 0;
    out_.append(s, end);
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

// Whether XML would change a text's spaces unless told to keep them.
bool NeedsSpacesKept(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  if (text.front() == ' ' || text.back() == ' ') {
    return true;
  }
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n' || c == '\r' ||
        (c == ' ' && i + 1 < text.size() && text[i + 1] == ' ')) {
      return true;
    }
  }
  return false;
}

// The lines are one pixel wide at the natural size in user units, which
// every renderer draws. A renderer that knows non-scaling strokes (the
// browsers) draws them one device pixel wide at every size instead, as the
// PNG does; the others skip the rule.
constexpr std::string_view kHairlineStyle =
    "<style>@supports (vector-effect: non-scaling-stroke) { line, polygon "
    "{ vector-effect: non-scaling-stroke; stroke-width: 1px } }</style>\n";

// The share of the page's height at its top where the title stands.
constexpr double kTitleBand = 0.1;

} // namespace

// The document goes to its sink in pieces of about this size.
constexpr size_t kPiece = 64 * 1024;

void SvgWriter::begin(const Frame &f) {
  frame_ = f;
  chart_.begin(f);
  // One pixel at the natural size, 96 of them to the inch.
  hairline_ = (f.unitsPerInchX > 0 ? f.unitsPerInchX : 600) / 96.0;
  buffer_.reserve(kPiece + 4096);
  char size[64] = "";
  if (sizeKind_ == SvgSize::Inches) {
    std::snprintf(size, sizeof size, "width=\"%.4fin\" height=\"%.4fin\" ",
                  f.inchesWide(), f.inchesHigh());
  } else if (sizeKind_ == SvgSize::Pixels) {
    PixelSize px = PixelsOf(f, sizing_);
    std::snprintf(size, sizeof size, "width=\"%d\" height=\"%d\" ", px.width,
                  px.height);
  }
  Writer(buffer_)
      .put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" ")
      .put(size)
      .put("viewBox=\"0 0 ")
      .num(f.width())
      .put(" ")
      .num(f.height())
      .put("\">\n")
      .put(kHairlineStyle);
  if (!f.clearBackground) {
    Writer(buffer_)
        .put("<rect x=\"0\" y=\"0\" width=\"")
        .num(f.width())
        .put("\" height=\"")
        .num(f.height())
        .put("\" fill=\"")
        .color(f.background)
        .put("\" stroke=\"none\"/>\n");
  }
}

void SvgWriter::shape(const Shape &s) {
  chart_.shape(s);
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

void SvgWriter::group(const std::string &attributes) {
  if (inGroup_ && group_ == attributes) {
    return;
  }
  if (inGroup_) {
    buffer_.append("</g>\n");
  }
  buffer_.append("<g").append(attributes).append(">\n");
  group_ = attributes;
  inGroup_ = true;
}

namespace {

// The outline's attributes that lines and polygons share: the pen's colour
// and the hairline's width.
Writer Outline(std::string &out, const Shape &s, double width) {
  Writer w(out);
  w.put(" stroke=\"")
      .color(s.pen)
      .put("\" stroke-width=\"")
      .dec(width, 2)
      .put("\"");
  return w;
}

} // namespace

void SvgWriter::line(const Shape &s) {
  const Frame &f = frame_;
  attributes_.clear();
  Outline(attributes_, s, hairline_);
  // A line takes the pen of the polygons' group it follows.
  if (!(inGroup_ && group_.compare(0, attributes_.size(), attributes_) == 0)) {
    group(attributes_);
  }
  Writer(buffer_)
      .put("<line x1=\"")
      .num(f.pageX(s.points[0].x))
      .put("\" y1=\"")
      .num(f.pageY(s.points[0].y))
      .put("\" x2=\"")
      .num(f.pageX(s.points[1].x))
      .put("\" y2=\"")
      .num(f.pageY(s.points[1].y))
      .put("\"/>\n");
}

void SvgWriter::polygon(const Shape &s) {
  const Frame &f = frame_;
  attributes_.clear();
  Outline(attributes_, s, hairline_)
      .put(" fill-rule=\"")
      .put(s.evenOdd ? "evenodd" : "nonzero")
      .put("\"");
  group(attributes_);
  Writer w(buffer_);
  w.put("<polygon points=\"");
  for (size_t i = 0; i < s.points.size(); i++) {
    w.put(i == 0 ? "" : " ")
        .num(f.pageX(s.points[i].x))
        .put(",")
        .num(f.pageY(s.points[i].y));
  }
  w.put("\" fill=\"").color(s.brush).put("\"/>\n");
}

void SvgWriter::text(const Shape &s) {
  TextPlacement p = PlaceText(frame_, s);
  // The title: centred texts across the top of the page.
  if (p.turn == 0 && s.halign == HAlign::Centre && !s.text.empty() &&
      p.y + p.baseline + p.descent <= frame_.height() * kTitleBand) {
    title_ += title_.empty() ? "" : " \u2014 ";
    title_ += s.text;
  }
  attributes_.clear();
  Writer a(attributes_);
  if (outliner_ != nullptr) {
    // No stroke: some renderers carry one over from a group before.
    a.put(" fill=\"").color(s.pen).put("\" stroke=\"none\"");
    std::string outline = outliner_->outline(s, p);
    if (outline.empty()) {
      return;
    }
    group(attributes_);
    Writer(buffer_)
        .put("<path aria-label=\"")
        .escaped(s.text)
        .put("\" d=\"")
        .put(outline)
        .put("\"/>\n");
    return;
  }
  a.put(" font-family=\"")
      .escaped(s.family)
      .put("\" font-size=\"")
      .dec(p.em, 2)
      .put("\"");
  if (s.bold) {
    a.put(" font-weight=\"bold\"");
  }
  if (s.italic) {
    a.put(" font-style=\"italic\"");
  }
  a.put(" fill=\"").color(s.pen).put("\"");
  if (s.halign != HAlign::Left) {
    a.put(s.halign == HAlign::Centre ? " text-anchor=\"middle\""
                                     : " text-anchor=\"end\"");
  }
  group(attributes_);
  Writer w(buffer_);
  w.put("<text");
  if (p.turn != 0) {
    // Turned about its point: a translation and a turn, which every
    // renderer takes, and the baseline in the turned frame.
    w.put(" transform=\"translate(")
        .dec(p.x, 2)
        .put(" ")
        .dec(p.y, 2)
        .put(") rotate(")
        .dec(p.turn, 2)
        .put(")\" y=\"")
        .dec(p.baseline, 2)
        .put("\"");
  } else {
    w.put(" x=\"")
        .dec(p.x, 2)
        .put("\" y=\"")
        .dec(p.y + p.baseline, 2)
        .put("\"");
  }
  if (NeedsSpacesKept(s.text)) {
    w.put(" xml:space=\"preserve\"");
  }
  w.put(">").escaped(s.text).put("</text>\n");
}

// What the document says of itself, after the drawing: its title, and the
// chart's data in words when the picture is a chart.
void SvgWriter::metadata() {
  if (!title_.empty()) {
    Writer(buffer_).put("<title>").escaped(title_).put("</title>\n");
  }
  if (std::optional<ChartData> c = chart_.chart(nullptr)) {
    Writer(buffer_).put("<desc>").escaped(DescribeChart(*c)).put("</desc>\n");
  }
}

void SvgWriter::flushIfFull() {
  if (buffer_.size() >= kPiece) {
    failed_ = failed_ || !out_.write(buffer_);
    buffer_.clear();
  }
}

bool SvgWriter::finish(std::string *error) {
  if (inGroup_) {
    buffer_.append("</g>\n");
    inGroup_ = false;
  }
  metadata();
  buffer_.append("</svg>\n");
  failed_ = failed_ || !out_.write(buffer_);
  buffer_.clear();
  if (failed_) {
    *error = "the output refused the bytes";
  }
  return !failed_;
}

std::string SvgOf(const Picture &p, TextOutliner *outliner) {
  StringSink out;
  SvgWriter svg(out, outliner);
  svg.begin(p.frame);
  for (const Shape &s : p.shapes) {
    svg.shape(s);
  }
  std::string ignored; // a string takes every piece
  svg.finish(&ignored);
  return std::move(out.text);
}

} // namespace rorar::host
