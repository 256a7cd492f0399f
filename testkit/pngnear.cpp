// pngnear - whether two drawings of one picture put their ink in the same
// places, for the renderers' check: the edges of the dark pixels of each (a
// dark pixel beside one that is not, so that a filled area counts by its
// outline and a text or a line by all of it) must lie within RADIUS pixels
// of a drawn pixel of the other (any that is not white or nearly so), both
// ways. Renderers differ in how they smooth edges and hint glyphs by a
// pixel or two, and a line of one pixel may be dark in one drawing and
// smoothed over two lighter ones in the other; a baseline, a line or a text
// that is elsewhere or missing is many pixels off.
//
//   pngnear RADIUS MAX_PERCENT A.png B.png [A.png B.png]...
//
// One line for each pair: the share of the edges of A's dark pixels with
// nothing drawn in B near, and of B's with nothing of A's; status 1 when a
// share of any pair is above MAX_PERCENT, 2 when an image cannot be read or the
// sizes differ.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_read.h"

using rorar::test::Image;

namespace {

// A channel over white: a renderer may leave the page transparent.
uint32_t OverWhite(uint32_t argb, int shift) {
  uint32_t a = argb >> 24, c = (argb >> shift) & 0xFF;
  return (c * a + 255 * (255 - a)) / 255;
}

// Darker than middle grey.
bool Dark(uint32_t argb) {
  return 299 * OverWhite(argb, 16) + 587 * OverWhite(argb, 8) +
             114 * OverWhite(argb, 0) <
         1000 * 150;
}

// Drawn at all: some channel clearly below white.
bool Drawn(uint32_t argb) {
  return OverWhite(argb, 16) < 235 || OverWhite(argb, 8) < 235 ||
         OverWhite(argb, 0) < 235;
}

struct Ink {
  int width = 0, height = 0;
  std::vector<uint8_t> on;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           on[static_cast<size_t>(y) * width + x] != 0;
  }
};

Ink InkOf(const Image &image, bool (*inked)(uint32_t)) {
  Ink ink;
  ink.width = image.width;
  ink.height = image.height;
  ink.on.resize(image.argb.size());
  for (size_t i = 0; i < image.argb.size(); i++) {
    ink.on[i] = inked(image.argb[i]) ? 1 : 0;
  }
  return ink;
}

// Along one row or column of `n` pixels, `stride` apart: each pixel of
// `out` is set when one of `in` within `r` of it is.
void Widen(const uint8_t *in, uint8_t *out, int n, size_t stride, int r) {
  int last = -2 * r - 1; // the last set pixel
  for (int i = 0; i < n + r; i++) {
    if (i < n && in[static_cast<size_t>(i) * stride] != 0) {
      last = i;
    }
    if (i >= r) {
      out[static_cast<size_t>(i - r) * stride] = i - last <= 2 * r ? 1 : 0;
    }
  }
}

// Every pixel within `r` (a square) of ink: widened along the rows, then
// the columns.
Ink Near(const Ink &ink, int r) {
  Ink rows = ink, out = ink;
  const size_t w = static_cast<size_t>(ink.width);
  for (int y = 0; y < ink.height; y++) {
    Widen(&ink.on[y * w], &rows.on[y * w], ink.width, 1, r);
  }
  for (int x = 0; x < ink.width; x++) {
    Widen(&rows.on[x], &out.on[x], ink.height, w, r);
  }
  return out;
}

// The share, in percent, of the edges of `a` that lie away from what is
// drawn in `b` (given as Near()).
double Missed(const Ink &a, const Ink &nearB) {
  long edges = 0, missed = 0;
  for (int y = 0; y < a.height; y++) {
    for (int x = 0; x < a.width; x++) {
      if (!a.at(x, y)) {
        continue;
      }
      bool edge = !a.at(x - 1, y) || !a.at(x + 1, y) || !a.at(x, y - 1) ||
                  !a.at(x, y + 1);
      if (!edge) {
        continue;
      }
      edges++;
      missed += nearB.at(x, y) ? 0 : 1;
    }
  }
  return edges == 0 ? 0 : 100.0 * static_cast<double>(missed) / edges;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 5 || (argc - 3) % 2 != 0) {
    std::fprintf(stderr,
                 "usage: pngnear RADIUS MAX%% A.png B.png [A.png B.png]...\n");
    return 4;
  }
  int radius = std::atoi(argv[1]);
  double allowed = std::atof(argv[2]);
  int status = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    Image a, b;
    if (!rorar::test::ReadPngFile(argv[i], &a) ||
        !rorar::test::ReadPngFile(argv[i + 1], &b)) {
      std::printf("%s: cannot read the images\n", argv[i + 1]);
      status = std::max(status, 2);
      continue;
    }
    if (a.width != b.width || a.height != b.height) {
      std::printf("%s: %dx%d, not %dx%d\n", argv[i + 1], b.width, b.height,
                  a.width, a.height);
      status = std::max(status, 2);
      continue;
    }
    double ab = Missed(InkOf(a, Dark), Near(InkOf(b, Drawn), radius));
    double ba = Missed(InkOf(b, Dark), Near(InkOf(a, Drawn), radius));
    bool right = ab <= allowed && ba <= allowed;
    std::printf("%s: %s, %.2f%% of the first's dark edges far from the "
                "second's drawing, %.2f%% the other way (allowed %.2f%%)\n",
                argv[i + 1], right ? "right" : "WRONG", ab, ba, allowed);
    status = std::max(status, right ? 0 : 1);
  }
  return status;
}
