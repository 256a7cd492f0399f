// cairo_render.h - a picture drawn with cairo, as PNG or PDF bytes, and PNG
// files read back as pixels (for checks and comparisons).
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
// point, one pixel at 96 dpi.
std::string PdfOf(const Picture &picture, std::string *error);

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> argb; // row by row, 0xAARRGGBB, not premultiplied
  uint32_t at(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(width) +
                static_cast<size_t>(x)];
  }
};
// Reads PNG bytes; false when they are not a PNG cairo can read.
bool ReadPng(const std::string &bytes, Image *image);

} // namespace rorar::host
