// Where the cairo writers put texts: the side of its point on which each
// angle and alignment lands a text, texts at the page's edges as 1-2-3
// writes its Y titles and legends, and texts too large for FreeType, which
// must neither fail their picture nor the ones drawn after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cairo_render.h"
#include "loaded.h"
#include "picbuild.h"
#include "png_read.h"
#include "svg.h"
#include "text_shaping.h"
#include "text_sides.h"

using namespace rorar::host;
using rorar::test::Image;
using rorar::test::PicBuilder;
using rorar::test::PictureFor;
using rorar::test::ReadPng;
using rorar::test::Sample;

namespace {

Image Png(const std::vector<uint8_t> &pic, int w, int h) {
  std::string error;
  Image img;
  std::string png = PngOf(PictureFor(pic), w, h, &error);
  EXPECT_TRUE(ReadPng(png, &img)) << error;
  return img;
}

long Inked(const Image &img) {
  long n = 0;
  for (uint32_t argb : img.argb) {
    n += (argb & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  }
  return n;
}

TEST(TextPlacement, EveryAngleAndAlignmentLandsOnItsSide) {
  for (const rorar::test::SideCase &c : rorar::test::SideCases()) {
    Image page = Png(rorar::test::SidePicture(c), 800, 578);
    EXPECT_EQ(rorar::test::CheckSides(c, page), "") << c.name;
  }
}

// One text of 1-2-3's size 60 at `at`, drawn one pixel a unit: moved by
// whole units, a text wholly on the page inks the same pixels.
long InkedAt(uint8_t mode, const char *text, int x, int y) {
  return Inked(
      Png(PicBuilder().textSize(0, 60).move(x, y).text(mode, text).end().take(),
          3200, 2311));
}

TEST(TextPlacement, TextsAtThePagesEdgesStayOnThePage) {
  // The Y-axis title at X = 0, mode byte 0x12: angle 2700 (reading
  // upwards), centred, top aligned: it lies right of the page's left edge.
  long title = InkedAt(0x12, "LN (Y)", 1600, 1190);
  EXPECT_GT(title, 500);
  EXPECT_EQ(InkedAt(0x12, "LN (Y)", 0, 1190), title);
  // A legend at Y = 0, mode byte 0x07: left and bottom aligned, its
  // descenders above the page's bottom edge.
  long legend = InkedAt(0x07, "Fitted curve", 600, 1000);
  EXPECT_GT(legend, 500);
  EXPECT_EQ(InkedAt(0x07, "Fitted curve", 600, 0), legend);
}

double InkShare(const Image &img) {
  return static_cast<double>(Inked(img)) / static_cast<double>(img.argb.size());
}

TEST(TextPlacement, TextTooLargeForFreeTypeBreaksNothing) {
  // A text of size 32602 units, its "H" over the page: 81,505 pixels high
  // 8000 pixels wide, and over 300,000 at the 32767 by 1 that an image
  // viewer may ask for. FreeType refuses sizes from 65,536 pixels.
  const std::vector<uint8_t> huge = PicBuilder()
                                        .textSize(100, 0x7F5A)
                                        .move(0, 10000)
                                        .text(0x05, "Hi")
                                        .end()
                                        .take();
  // Drawn as the small sizes are, 800 pixels wide.
  const double share = InkShare(Png(huge, 800, 578));
  ASSERT_GT(share, 0.05);
  ASSERT_LT(share, 0.95);
  const std::vector<uint8_t> text = Sample("text.pic");
  for (auto [w, h] : {std::pair{8000, 5778}, std::pair{32767, 1}}) {
    std::string error;
    std::string before = PngOf(PictureFor(text), w, h, &error);
    ASSERT_FALSE(before.empty()) << error;
    Image big;
    ASSERT_TRUE(ReadPng(PngOf(PictureFor(huge), w, h, &error), &big))
        << w << "x" << h << ": " << error;
    if (h > 1) {
      EXPECT_NEAR(InkShare(big), share, 0.01);
    }
    // And the next picture on this thread draws as before.
    EXPECT_EQ(PngOf(PictureFor(text), w, h, &error), before)
        << w << "x" << h << ": " << error;
  }
}

// --text-to-path: each text is one path whose outline covers the glyphs
// that the PNG draws, at every angle and alignment, its words kept in an
// aria-label and no text element left.
TEST(TextPlacement, OutlinesLieWhereThePngDrawsTheGlyphs) {
  GlyphOutliner outliner;
  for (const rorar::test::SideCase &c : rorar::test::SideCases()) {
    Picture p = PictureFor(rorar::test::SidePicture(c));
    std::string svg = SvgOf(p, &outliner);
    EXPECT_EQ(svg.find("<text"), std::string::npos) << c.name;
    size_t d = svg.find("<path aria-label=\"Hgjy Hgjy\" d=\"M");
    ASSERT_NE(d, std::string::npos) << c.name << "\n" << svg;
    // The box of the path's points, one pixel a frame unit.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    const char *at = svg.c_str() + svg.find("d=\"", d) + 3;
    while (*at != '"') {
      while (*at == 'M' || *at == 'L' || *at == 'C' || *at == 'Z' ||
             *at == ' ') {
        at++;
      }
      if (*at == '"') {
        break;
      }
      char *end = nullptr;
      double x = std::strtod(at, &end);
      double y = std::strtod(end, &end);
      at = end;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    rorar::test::InkBox ink =
        rorar::test::InkOf(Png(rorar::test::SidePicture(c), 3200, 2311));
    ASSERT_FALSE(ink.empty()) << c.name;
    EXPECT_NEAR(x0, ink.x0, 3) << c.name;
    EXPECT_NEAR(x1, ink.x1 + 1, 3) << c.name;
    EXPECT_NEAR(y0, ink.y0, 3) << c.name;
    EXPECT_NEAR(y1, ink.y1 + 1, 3) << c.name;
  }
}

} // namespace
