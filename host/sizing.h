// sizing.h - how large a picture is drawn, decided in one place for every
// front end: pictool's PNG, SVG and thumbnail, the gdk-pixbuf loader and
// the web page. A Sizing says what was asked (a resolution, a zoom, a
// width, a height, a box to fit inside); PixelsOf turns it and a picture's
// frame into pixels.
#pragma once

#include "picture.h"

namespace rorar::host {

// The largest side, in pixels, that a picture is drawn at (cairo's limit).
constexpr int kMaxPngSide = 32767;

struct Sizing {
  // The physical size of the frame at `dpi` dots per inch, times `zoom`:
  // the size when no width, height or box is given.
  double dpi = 96;
  double zoom = 1;
  // A width or a height alone gives the other side in proportion; both
  // give exactly that size, the picture stretched to it.
  int width = 0;
  int height = 0;
  // Fitted inside `fitWidth` by `fitHeight`, the aspect kept; before the
  // rest when both are above 0.
  int fitWidth = 0;
  int fitHeight = 0;

  static Sizing Exactly(int w, int h) {
    Sizing s;
    s.width = w;
    s.height = h;
    return s;
  }
  static Sizing FitInside(int w, int h) {
    Sizing s;
    s.fitWidth = w;
    s.fitHeight = h;
    return s;
  }
};

struct PixelSize {
  int width = 1;
  int height = 1;
};

// How an SVG states its size: the physical size in inches; the pixels of
// PixelsOf; or none at all, the view box alone, for a page that sizes it
// where it is embedded.
enum class SvgSize { Inches, Pixels, Responsive };

// The pixels that `frame` comes to under `sizing`, each side at least 1. A
// side may come out above kMaxPngSide: the writers refuse to draw it.
PixelSize PixelsOf(const Frame &frame, const Sizing &sizing);

} // namespace rorar::host
