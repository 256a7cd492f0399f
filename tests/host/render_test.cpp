// The cairo writers: PNG pixels of filled and outlined polygons, the
// hairline at any scale, and a PDF of the same picture.

#include <gtest/gtest.h>

#include <string>

#include "cairo_render.h"
#include "loaded.h"
#include "picbuild.h"
#include "png_read.h"

using namespace rorar::host;
using rorar::test::Image;
using rorar::test::LoadedApi;
using rorar::test::PicBuilder;
using rorar::test::PictureFor;
using rorar::test::ReadPng;

namespace {

TEST(Png, FilledRedSquareIsRedInsideAndWhiteOutside) {
  // A red (palette 4 is 0x0000AA: red 0xAA) square in the middle of the
  // frame; the outlined kind gets a black edge.
  Picture p = PictureFor(
      PicBuilder()
          .color(4)
          .polygon({{1000, 800}, {2200, 800}, {2200, 1600}, {1000, 1600}})
          .color(2)
          .polygon({{100, 100}, {700, 100}, {700, 500}, {100, 500}}, true)
          .end()
          .take());
  std::string error;
  PixelSize natural = PixelsOf(p.frame, Sizing{});
  int w = natural.width, h = natural.height;
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 370);
  Image img;
  ASSERT_TRUE(ReadPng(PngOf(p, w, h, &error), &img)) << error;
  ASSERT_EQ(img.width, 512);
  // Frame (1600, 1200) is the page's (256, 1111 * 370 / 2311).
  EXPECT_EQ(img.at(256, 178) & 0xFFFFFF, 0xAA0000u);
  EXPECT_EQ(img.at(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.at(500, 365) & 0xFFFFFF, 0xFFFFFFu);
  // The green square: green inside, a dark edge, white beyond.
  EXPECT_EQ(img.at(64, 320) & 0xFFFFFF, 0x00AA00u);
  int darkest = 255;
  for (int y = 284; y <= 292; y++) {
    int g = (img.at(64, y) >> 8) & 0xFF;
    darkest = g < darkest ? g : darkest;
  }
  EXPECT_LT(darkest, 0x80);
  EXPECT_EQ(img.at(64, 270) & 0xFFFFFF, 0xFFFFFFu);

  // PDF renders too.
  std::string pdf = PdfOf(p, {}, &error);
  EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0) << error;
}

TEST(Png, HairlineStaysOnePixelAtAnyScale) {
  Picture p =
      PictureFor(PicBuilder().move(0, 1155).line(3200, 1155).end().take());
  for (int width : {200, 1600}) {
    Sizing sizing;
    sizing.width = width;
    PixelSize px = PixelsOf(p.frame, sizing);
    int w = px.width, h = px.height;
    std::string error;
    Image img;
    ASSERT_TRUE(ReadPng(PngOf(p, w, h, &error), &img));
    int dark = 0;
    for (int y = 0; y < h; y++) {
      dark += (img.at(w / 2, y) & 0xFF) < 0xF0 ? 1 : 0;
    }
    EXPECT_GE(dark, 1) << width;
    EXPECT_LE(dark, 2) << width;
  }
}

} // namespace

namespace {

// A line chart at icon and thumbnail sizes: its line is a run of strokes
// each far shorter than a pixel, and every column it crosses keeps a pixel
// of the pen's own colour, black.
TEST(Png, ShortStrokesStayWholePixelsAtSmallSizes) {
  PicBuilder b;
  b.move(0, 300);
  for (int x = 20; x <= 3200; x += 20) {
    b.line(x, 300 + x / 2);
  }
  Picture p = PictureFor(b.end().take());
  for (int width : {32, 64, 256}) {
    Sizing sizing;
    sizing.width = width;
    PixelSize px = PixelsOf(p.frame, sizing);
    std::string error;
    Image img;
    ASSERT_TRUE(ReadPng(PngOf(p, px.width, px.height, &error), &img)) << error;
    int blank = 0;
    for (int x = 0; x < px.width; x++) {
      bool black = false;
      for (int y = 0; y < px.height; y++) {
        black = black || (img.at(x, y) & 0xFFFFFF) == 0;
      }
      blank += black ? 0 : 1;
    }
    EXPECT_EQ(blank, 0) << width << " px wide";
  }
}

} // namespace
