// cairo_render.h - a picture drawn with cairo, as PNG or PDF bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace rorar::host {

// The pixel size of a PNG: `width` pixels wide when it is above 0 (the
// height in proportion), else the physical size at `dpi`. At least 1 by 1.
void PngSize(const Frame &frame, double dpi, int width, int *w, int *h);

// PNG bytes of `w` by `h` pixels; the hairline is one pixel. Empty, with the
// reason in `error`, when cairo fails.
std::string PngOf(const Picture &picture, int w, int h, std::string *error);

// PDF bytes, one page of the picture's physical size; the hairline is 0.75
// point, one pixel at 96 dpi. The document carries `created` as its creation
// date: an ISO 8601 UTC time such as "2020-01-02T03:04:05Z", or none when it
// is empty, so that the same picture always gives the same bytes.
std::string PdfOf(const Picture &picture, const std::string &created,
                  std::string *error);

} // namespace rorar::host
