// pngdiff - compares two PNG images of the same size, for the browser
// check: prints the share of pixels whose colour differs by more than a
// threshold in any channel and the mean difference, and fails when the
// share is above the allowed one.
//
//   pngdiff A.png B.png [THRESHOLD [MAX_PERCENT]]   (defaults 64 and 2)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_read.h"

using rorar::test::Image;

int main(int argc, char **argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: pngdiff A.png B.png [THRESHOLD [MAX%%]]\n");
    return 4;
  }
  int threshold = argc > 3 ? std::atoi(argv[3]) : 64;
  double allowed = argc > 4 ? std::atof(argv[4]) : 2.0;
  Image a, b;
  if (!rorar::test::ReadPngFile(argv[1], &a) ||
      !rorar::test::ReadPngFile(argv[2], &b)) {
    std::fprintf(stderr, "pngdiff: cannot read the images\n");
    return 2;
  }
  if (a.width != b.width || a.height != b.height) {
    std::fprintf(stderr, "pngdiff: sizes differ: %dx%d and %dx%d\n", a.width,
                 a.height, b.width, b.height);
    return 1;
  }
  long differing = 0;
  double sum = 0;
  for (int y = 0; y < a.height; y++) {
    for (int x = 0; x < a.width; x++) {
      uint32_t p = a.at(x, y), q = b.at(x, y);
      int worst = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(static_cast<int>((p >> shift) & 0xFF) -
                         static_cast<int>((q >> shift) & 0xFF));
        sum += d;
        worst = d > worst ? d : worst;
      }
      differing += worst > threshold ? 1 : 0;
    }
  }
  double pixels = static_cast<double>(a.width) * a.height;
  double share = 100.0 * static_cast<double>(differing) / pixels;
  std::printf("%dx%d: %.3f%% of pixels differ by more than %d, mean "
              "difference %.3f (allowed %.2f%%)\n",
              a.width, a.height, share, threshold, sum / (3 * pixels), allowed);
  return share <= allowed ? 0 : 1;
}
