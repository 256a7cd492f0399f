#include "svg.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rorar::host {

// A number as "%.0f" gives a whole one below 1e9 and "%.4g" any other, in
// the C locale; std::to_chars writes the same, without printf's cost.
static std::string Num(double v) {
  char s[32];
  std::to_chars_result r =
      v == std::floor(v) && std::fabs(v) < 1e9
          ? std::to_chars(s, s + sizeof s, v, std::chars_format::fixed, 0)
          : std::to_chars(s, s + sizeof s, v, std::chars_format::general, 4);
  return std::string(s, r.ptr);
}

static std::string Escape(const std::string &utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '&':
      out += "&amp;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

static const char *kHairline = " stroke-width=\"1\" "
                               "vector-effect=\"non-scaling-stroke\"";

std::string SvgOf(const Picture &p) {
  const Frame &f = p.frame;
  std::string out;
  char head[512];
  std::snprintf(head, sizeof head,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                "width=\"%.4fin\" height=\"%.4fin\" viewBox=\"0 0 %s %s\">\n"
                "<rect x=\"0\" y=\"0\" width=\"%s\" height=\"%s\" "
                "fill=\"%s\"/>\n",
                f.inchesWide(), f.inchesHigh(), Num(f.width()).c_str(),
                Num(f.height()).c_str(), Num(f.width()).c_str(),
                Num(f.height()).c_str(), CssColor(f.background).c_str());
  out += head;
  for (const Shape &s : p.shapes) {
    switch (s.kind) {
    case Shape::Line:
      out += "<line x1=\"" + Num(f.pageX(s.points[0].x)) + "\" y1=\"" +
             Num(f.pageY(s.points[0].y)) + "\" x2=\"" +
             Num(f.pageX(s.points[1].x)) + "\" y2=\"" +
             Num(f.pageY(s.points[1].y)) + "\" stroke=\"" + CssColor(s.pen) +
             "\"" + kHairline + "/>\n";
      break;
    case Shape::Polygon: {
      out += "<polygon points=\"";
      for (size_t i = 0; i < s.points.size(); i++) {
        out += (i == 0 ? "" : " ") + Num(f.pageX(s.points[i].x)) + "," +
               Num(f.pageY(s.points[i].y));
      }
      out += "\" fill=\"" + CssColor(s.brush) + "\" fill-rule=\"" +
             (s.evenOdd ? "evenodd" : "nonzero") + "\" stroke=\"" +
             CssColor(s.pen) + "\"" + kHairline + "/>\n";
      break;
    }
    case Shape::Text: {
      double x = f.pageX(s.at.x), y = f.pageY(s.at.y);
      // Counter-clockwise on a page whose Y grows downwards.
      double turn = f.yUp() ? -s.angle : s.angle;
      out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-family=\"" +
             Escape(s.family) + "\" font-size=\"" + Num(s.size) + "\"";
      if (s.bold) {
        out += " font-weight=\"bold\"";
      }
      if (s.italic) {
        out += " font-style=\"italic\"";
      }
      out += " fill=\"" + CssColor(s.pen) + "\"";
      if (s.halign != HAlign::Left) {
        out += s.halign == HAlign::Centre ? " text-anchor=\"middle\""
                                          : " text-anchor=\"end\"";
      }
      if (s.valign == VAlign::Top) {
        out += " dominant-baseline=\"text-before-edge\"";
      }
      if (turn != 0) {
        out += " transform=\"rotate(" + Num(turn) + " " + Num(x) + " " +
               Num(y) + ")\"";
      }
      out += " xml:space=\"preserve\">" + Escape(Utf8Of(s.text)) + "</text>\n";
      break;
    }
    }
  }
  out += "</svg>\n";
  return out;
}

} // namespace rorar::host
