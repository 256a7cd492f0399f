/*
 * Decodes PNG bytes held in memory through cairo and copies the surface out as rows of pixels
 * without premultiplication. ReadPng() gives cairo a Source on its own stack, and Take() feeds the
 * decoder from it while the surface is being created. The caller's Image is written only after the
 * decode has succeeded.
 */
#include "png_read.h"

#include <cairo.h>
#include <cstddef>
#include <cstring>

#include "file_bytes.h"

namespace rorar::test {

namespace {

struct Source {
  const std::string *bytes;
  size_t at;
};

cairo_status_t Take(void *closure, unsigned char *data, unsigned int length) {
  Source *s = static_cast<Source *>(closure);
  // `at` never passes the size, so the subtraction cannot wrap. A request for more than is left
  // fails whole.
  if (s->bytes->size() - s->at < length) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(data, s->bytes->data() + s->at, length);
  s->at += length;
  return CAIRO_STATUS_SUCCESS;
}

} // namespace

bool ReadPng(const std::string &bytes, Image *image) {
  Source source{&bytes, 0};
  cairo_surface_t *surface =
      cairo_image_surface_create_from_png_stream(&Take, &source);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface, not a null pointer, and it is released like
    // any other.
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  cairo_format_t format = cairo_image_surface_get_format(surface);
  image->width = cairo_image_surface_get_width(surface);
  image->height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  image->argb.assign(static_cast<size_t>(image->width) *
                         static_cast<size_t>(image->height),
                     0);
  for (int y = 0; y < image->height; y++) {
    // Rows are stepped by the stride, which may exceed width * 4.
    const uint32_t *row = reinterpret_cast<const uint32_t *>(
        data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < image->width; x++) {
      uint32_t px = row[x];
      // Without an alpha channel the top byte means nothing, so the pixel counts as opaque.
      uint32_t a = format == CAIRO_FORMAT_ARGB32 ? px >> 24 : 0xFF;
      uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      // Skipping 0 avoids a division by zero. At alpha 128 a stored 64 becomes 64 * 255 / 128 =
      // 127.
      if (a != 0 && a != 0xFF) { // undo the premultiplication
        r = r * 255 / a;
        g = g * 255 / a;
        b = b * 255 / a;
      }
      image->argb[static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                  static_cast<size_t>(x)] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

bool ReadPngFile(const std::string &path, Image *image) {
  std::string bytes;
  return FileBytes(path, &bytes) && ReadPng(bytes, image);
}

} // namespace rorar::test
