/*
 * Tries the box first, then both sides, one side and last the physical size; only computed sides
 * go through Pixels.
 */
#include "sizing.h"

#include <algorithm>
#include <cmath>

namespace rorar::host {

namespace {

// A frame's side, never 0.
double Side(double v) { return v > 0 ? v : 1; }

// `v` rounded to whole pixels, at least 1 and within what an int holds.
int Pixels(double v) {
  // Written negated so that NaN, which fails the comparison, also gives 1.
  if (!(v >= 1)) {
    return 1;
  }
  return v >= 2147483647.0 ? 2147483647 : static_cast<int>(std::lround(v));
}

} // namespace

PixelSize PixelsOf(const Frame &f, const Sizing &s) {
  double fw = Side(f.width()), fh = Side(f.height());
  PixelSize px;
  if (s.fitWidth > 0 && s.fitHeight > 0) {
    // The smaller ratio keeps both sides inside: 2000 by 1000 units in a 100 by 100 box scale by
    // 0.05, to 100 by 50.
    double scale = std::min(s.fitWidth / fw, s.fitHeight / fh);
    px.width = Pixels(fw * scale);
    px.height = Pixels(fh * scale);
  } else if (s.width > 0 && s.height > 0) {
    px.width = s.width;
    px.height = s.height;
  } else if (s.width > 0) {
    px.width = s.width;
    px.height = Pixels(s.width * fh / fw);
  } else if (s.height > 0) {
    px.width = Pixels(s.height * fw / fh);
    px.height = s.height;
  } else {
    // A zero dpi or zoom ends as 1 by 1.
    px.width = Pixels(f.inchesWide() * s.dpi * s.zoom);
    px.height = Pixels(f.inchesHigh() * s.dpi * s.zoom);
  }
  return px;
}

} // namespace rorar::host
