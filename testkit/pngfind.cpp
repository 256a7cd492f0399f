// pngfind - where an image appears, pixel for pixel, in a screenshot, for
// the checks of image viewers: prints its position, or fails.
//
//   pngfind SCREEN.png IMAGE.png
//
// A pixel matches when no channel differs by more than 8; the image is
// found where at most 0.1% of its pixels do not.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_read.h"

using rorar::test::Image;

namespace {

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) -
            static_cast<int>((b >> shift) & 0xFF);
    if (d > 8 || d < -8) {
      return false;
    }
  }
  return true;
}

// Whether `image` lies at (x, y) of `screen`.
bool At(const Image &screen, const Image &image, int x, int y) {
  long allowed = static_cast<long>(image.width) * image.height / 1000;
  long off = 0;
  for (int iy = 0; iy < image.height; iy++) {
    for (int ix = 0; ix < image.width; ix++) {
      if (!Near(screen.at(x + ix, y + iy), image.at(ix, iy)) &&
          ++off > allowed) {
        return false;
      }
    }
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  Image screen, image;
  if (argc != 3) {
    std::fprintf(stderr, "usage: pngfind SCREEN.png IMAGE.png\n");
    return 4;
  }
  if (!rorar::test::ReadPngFile(argv[1], &screen) ||
      !rorar::test::ReadPngFile(argv[2], &image)) {
    std::fprintf(stderr, "pngfind: cannot read the images\n");
    return 2;
  }
  for (int y = 0; y + image.height <= screen.height; y++) {
    for (int x = 0; x + image.width <= screen.width; x++) {
      if (Near(screen.at(x, y), image.at(0, 0)) &&
          Near(screen.at(x + image.width - 1, y + image.height - 1),
               image.at(image.width - 1, image.height - 1)) &&
          At(screen, image, x, y)) {
        std::printf("%dx%d at %d,%d\n", image.width, image.height, x, y);
        return 0;
      }
    }
  }
  std::printf("%dx%d not found in %dx%d\n", image.width, image.height,
              screen.width, screen.height);
  return 1;
}
