// margin_png.h - a PNG of a picture with room around its page, to see what
// the picture draws outside it: the page as pictool draws it, in a border
// of a marker colour that no chart draws.
#pragma once

#include <string>

#include "cairo_render.h"
#include "png_read.h"

namespace rorar::test {

// The border's colour, 0xRRGGBB.
constexpr uint32_t kMarginMarker = 0xFF00FF;

// A PNG `width` pixels wide for the page (the height in proportion) and
// `margin` pixels of marker on every side.
class MarginPngWriter final : public host::CairoWriter {
public:
  MarginPngWriter(host::ByteSink &out, int width, int margin)
      : CairoWriter(out), width_(width), marginPx_(margin) {}

private:
  cairo_surface_t *surfaceFor(const host::Frame &frame, double *w, double *h,
                              double *hairline) override;
  cairo_status_t complete(cairo_surface_t *surface) override;
  int width_, marginPx_;
};

// The pixels of `image` within `margin` of its edges that are not the
// marker: what was drawn outside the page, beyond the pixel along its edge
// that the outline of a shape on the edge takes half of.
long PaintedOutside(const Image &image, int margin);

} // namespace rorar::test
