// The shape list that the page draws from: every field where the layout
// puts it, little-endian on every machine, coordinates on the page as the
// SVG and cairo writers place them (texts by text_geometry.h's rule), texts'
// ends in UTF-16 code units.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "shape_list.h"
#include "text_geometry.h"

using namespace rorar::host;

namespace {

// Reads the list as a little-endian machine's typed arrays see it.
class Reader {
public:
  explicit Reader(const std::string &bytes) : b_(bytes) {}
  uint32_t u32(size_t at) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) {
      v = v << 8 | static_cast<uint8_t>(b_.at(at + i));
    }
    return v;
  }
  float f32(size_t at) const {
    uint32_t bits = u32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  uint8_t u8(size_t at) const { return static_cast<uint8_t>(b_.at(at)); }

private:
  const std::string &b_;
};

Shape Line(int x0, int y0, int x1, int y1, uint32_t pen) {
  Shape s;
  s.kind = Shape::Line;
  s.points = {{x0, y0}, {x1, y1}};
  s.pen = pen;
  return s;
}

Shape Text(std::string text, HAlign h, VAlign v, std::string family, bool bold,
           bool italic) {
  Shape s;
  s.kind = Shape::Text;
  s.at = {100, 200};
  s.text = std::move(text);
  s.size = 120;
  s.angle = 90;
  s.halign = h;
  s.valign = v;
  s.family = std::move(family);
  s.bold = bold;
  s.italic = italic;
  s.pen = 0x00112233;
  return s;
}

} // namespace

TEST(ShapeList, EveryFieldWhereTheLayoutPutsIt) {
  Frame frame; // 0..3200 wide, 2311 high, Y up
  frame.background = 0x00ABCDEF;
  ShapeListWriter w;
  w.begin(frame);
  w.shape(Line(0, 0, 3200, 2311, 0x000000FF));
  Shape polygon;
  polygon.kind = Shape::Polygon;
  polygon.points = {{10, 20}, {30, 40}, {50, 60}};
  polygon.pen = 1;
  polygon.brush = 0x0000FF00;
  polygon.evenOdd = false;
  w.shape(polygon);
  // "é" is one UTF-16 unit of two bytes, the emoji two units of four.
  Shape bottom = Text("\xC3\xA9t\xC3\xA9", HAlign::Centre, VAlign::Bottom,
                      "serif", true, false);
  Shape top =
      Text("\xF0\x9F\x98\x80", HAlign::Right, VAlign::Top, "mono", false, true);
  w.shape(bottom);
  w.shape(top);
  w.shape(Text("", HAlign::Left, VAlign::Top, "serif", false, false));
  std::string bytes = w.bytes();
  Reader r(bytes);

  ASSERT_GE(bytes.size(), 64u);
  EXPECT_EQ(bytes.substr(0, 4), "LPSL");
  EXPECT_EQ(r.u32(4), 1u);
  EXPECT_EQ(r.u32(8), 5u);          // shapes
  EXPECT_EQ(r.u32(12), 4u + 6 + 6); // coordinates
  EXPECT_EQ(r.u32(16), 1u);         // polygons
  EXPECT_EQ(r.u32(20), 3u);         // texts
  EXPECT_EQ(r.u32(24), 5u + 4);     // text bytes
  EXPECT_EQ(r.u32(28), 2u);         // fonts
  EXPECT_EQ(r.u32(32), 6u + 5);     // "serif\0mono\0"
  EXPECT_EQ(r.u32(36), 0x00ABCDEFu);
  EXPECT_FLOAT_EQ(r.f32(40), 3200);
  EXPECT_FLOAT_EQ(r.f32(44), 2311);
  EXPECT_NEAR(r.f32(48), 3200.0 / 600, 1e-5);
  EXPECT_NEAR(r.f32(52), 2311.0 / 600, 1e-5);

  size_t at = 64;
  EXPECT_EQ(r.u8(at), 0);              // a line
  EXPECT_EQ(r.u8(at + 1), 1);          // a polygon, non-zero
  EXPECT_EQ(r.u8(at + 2), 2 | 2 << 3); // centred
  EXPECT_EQ(r.u8(at + 3), 2 | 1 << 3); // right
  EXPECT_EQ(r.u8(at + 4), 2);
  at += 8; // five bytes, padded to eight
  EXPECT_EQ(r.u32(at), 0x000000FFu);
  EXPECT_EQ(r.u32(at + 16), 0x00112233u);
  at += 5 * 4;
  EXPECT_EQ(r.u32(at), 0x0000FF00u); // brushes
  at += 4;
  EXPECT_EQ(r.u32(at), 3u); // corners
  at += 4;
  // The line from the frame's bottom left to its top right, on the page.
  EXPECT_EQ(r.f32(at), 0);
  EXPECT_EQ(r.f32(at + 4), 2311);
  EXPECT_EQ(r.f32(at + 8), 3200);
  EXPECT_EQ(r.f32(at + 12), 0);
  EXPECT_EQ(r.f32(at + 16), 10);
  EXPECT_EQ(r.f32(at + 20), 2311 - 20);
  EXPECT_EQ(r.f32(at + 40), 100); // the first text's point
  EXPECT_EQ(r.f32(at + 44), 2311 - 200);
  at += 16 * 4;
  EXPECT_EQ(r.f32(at), 120);                     // sizes
  EXPECT_EQ(r.f32(at + 12), frame.pageTurn(90)); // turns
  // Baselines: above the point by the descent, below it by the ascent.
  EXPECT_FLOAT_EQ(r.f32(at + 24), PlaceText(frame, bottom).baseline);
  EXPECT_LT(r.f32(at + 24), 0);
  EXPECT_FLOAT_EQ(r.f32(at + 28), PlaceText(frame, top).baseline);
  EXPECT_GT(r.f32(at + 28), 0);
  EXPECT_EQ(r.u32(at + 36), 0u << 2 | 1); // serif, bold
  EXPECT_EQ(r.u32(at + 40), 1u << 2 | 2); // mono, italic
  EXPECT_EQ(r.u32(at + 44), 0u << 2);     // serif again
  EXPECT_EQ(r.u32(at + 48), 3u);          // ends
  EXPECT_EQ(r.u32(at + 52), 5u);
  EXPECT_EQ(r.u32(at + 56), 5u);
  at += 15 * 4;
  EXPECT_EQ(bytes.substr(at, 9), "\xC3\xA9t\xC3\xA9\xF0\x9F\x98\x80");
  at += 12;
  EXPECT_EQ(bytes.substr(at, 11), std::string("serif\0mono\0", 11));
  EXPECT_EQ(bytes.size(), at + 12);
}

TEST(ShapeList, AFrameWithYDownAndNoShapes) {
  Frame frame;
  frame.left = 100;
  frame.top = 0;
  frame.right = 500;
  frame.bottom = 300; // Y grows downwards
  ShapeListWriter w;
  w.begin(frame);
  w.shape(Line(100, 0, 500, 300, 0));
  std::string bytes = w.bytes();
  Reader r(bytes);
  EXPECT_FLOAT_EQ(r.f32(40), 400);
  EXPECT_FLOAT_EQ(r.f32(44), 300);
  size_t coords = 64 + 4 + 4; // one op padded, one pen
  EXPECT_EQ(r.f32(coords), 0);
  EXPECT_EQ(r.f32(coords + 4), 0);
  EXPECT_EQ(r.f32(coords + 8), 400);
  EXPECT_EQ(r.f32(coords + 12), 300);

  ShapeListWriter empty;
  empty.begin(Frame());
  EXPECT_EQ(empty.bytes().size(), 64u);
}
