/*
 * Draws the page onto a larger surface painted in the marker colour, then counts the pixels in the
 * border that no longer have that colour, which shows how much was drawn outside the page.
 */
#include "margin_png.h"

namespace rorar::test {

cairo_surface_t *MarginPngWriter::surfaceFor(const host::Frame &frame,
                                             double *w, double *h,
                                             double *hairline) {
  host::Sizing sizing;
  sizing.width = width_;
  host::PixelSize px = host::PixelsOf(frame, sizing);
  const int pw = px.width, ph = px.height;
  cairo_surface_t *surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, pw + 2 * marginPx_, ph + 2 * marginPx_);
  cairo_t *cr = cairo_create(surface);
  cairo_set_source_rgb(cr, ((kMarginMarker >> 16) & 0xFF) / 255.0,
                       ((kMarginMarker >> 8) & 0xFF) / 255.0,
                       (kMarginMarker & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  *w = pw;
  *h = ph;
  *hairline = 1.0;
  // The reported width and height leave the border out; the inherited margin_ carries it
  // separately.
  margin_ = marginPx_;
  return surface;
}

cairo_status_t MarginPngWriter::complete(cairo_surface_t *surface) {
  return cairo_surface_write_to_png_stream(surface, &Write, this);
}

long PaintedOutside(const Image &image, int margin) {
  // A shape on the page's edge spills half its one-pixel outline over it.
  const int band = margin - 1;
  long painted = 0;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      bool inside = x >= band && x < image.width - band && y >= band &&
                    y < image.height - band;
      if (!inside && (image.at(x, y) & 0xFFFFFF) != kMarginMarker) {
        painted++;
      }
    }
  }
  return painted;
}

} // namespace rorar::test
