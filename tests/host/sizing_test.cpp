// The one sizing rule: what each way of asking for a size gives in pixels,
// on the chart's own frame and on frames of other shapes.

#include <gtest/gtest.h>

#include "sizing.h"

namespace {

using rorar::host::Frame;
using rorar::host::PixelsOf;
using rorar::host::Sizing;

// The origin is the bottom left with Y up, and both axes share one resolution, so a row's expected
// pixels follow from width, height and unitsPerInch alone.
Frame FrameOf(int width, int height, int unitsPerInch = 600) {
  Frame f;
  f.left = 0;
  f.right = width;
  f.bottom = 0;
  f.top = height;
  f.unitsPerInchX = f.unitsPerInchY = unitsPerInch;
  return f;
}

TEST(Sizing, EachWayOfAskingGivesItsPixels) {
  struct Case {
    const char *what;
    Frame frame;
    Sizing sizing;
    int width, height;
  };
  // Each setter starts from a default Sizing, so a row states only what it changes. The parameter
  // is a plain function pointer, so the lambdas passed in cannot capture.
  auto with = [](void (*set)(Sizing *)) {
    Sizing s;
    set(&s);
    return s;
  };
  const Frame chart; // 3200 by 2311 at 600 per inch
  // Expected sizes are rounded to the nearest pixel, with a floor of one: 2311 / 600 * 96 = 369.76
  // gives 370, while 3 / 600 * 96 = 0.48 still gives 1.
  const Case cases[] = {
      {"96 dpi", chart, Sizing{}, 512, 370},
      {"48 dpi", chart, with([](Sizing *s) { s->dpi = 48; }), 256, 185},
      {"zoom 2", chart, with([](Sizing *s) { s->zoom = 2; }), 1024, 740},
      {"dpi and zoom", chart, with([](Sizing *s) {
         // The two multiply: 48 * 0.5 = 24 per inch, so 3200 / 600 * 24 = 128 and 2311 / 600 * 24
         // = 92.44, rounded to 92.
         s->dpi = 48;
         s->zoom = 0.5;
       }),
       128, 92},
      {"width", chart, with([](Sizing *s) { s->width = 800; }), 800, 578},
      {"height", chart, with([](Sizing *s) { s->height = 185; }), 256, 185},
      {"width and height", chart, Sizing::Exactly(300, 100), 300, 100},
      {"fit a square", chart, Sizing::FitInside(256, 256), 256, 185},
      {"fit a narrow box", chart, Sizing::FitInside(100, 1000), 100, 72},
      {"fit a low box", chart, Sizing::FitInside(1000, 50), 69, 50},
      {"fit a tall frame", FrameOf(100, 400), Sizing::FitInside(64, 64), 16,
       64},
      {"fit wins over width", chart, with([](Sizing *s) {
         // The box alone sets the scale, 64 / 3200 = 0.02, and 2311 * 0.02 = 46.22 gives 46.
         s->width = 999;
         s->fitWidth = s->fitHeight = 64;
       }),
       64, 46},
      {"another resolution", FrameOf(1200, 600, 1200), Sizing{}, 96, 48},
      {"a frame of no width", FrameOf(0, 2311), Sizing{}, 1, 370},
      {"never below one pixel", FrameOf(3, 3), Sizing{}, 1, 1},
      {"a line of a frame fitted", FrameOf(3200, 1),
       Sizing::FitInside(256, 256), 256, 1},
  };
  for (const Case &c : cases) {
    rorar::host::PixelSize px = PixelsOf(c.frame, c.sizing);
    EXPECT_EQ(px.width, c.width) << c.what;
    EXPECT_EQ(px.height, c.height) << c.what;
  }
}

} // namespace
