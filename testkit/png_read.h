// png_read.h - PNG bytes read back as pixels, for the checks of the cairo
// renderer and the image comparison of the browser check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rorar::test {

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
// Reads the PNG file at `path`; false when it cannot be read or is none.
bool ReadPngFile(const std::string &path, Image *image);

} // namespace rorar::test
