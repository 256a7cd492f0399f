#include "text_sides.h"

#include <cmath>
#include <cstdio>

#include "picbuild.h"

namespace rorar::test {

namespace {

// Mode bytes by their low bits that set each flag value without lowering
// the point, and the high bits of each angle.
struct {
  uint8_t low;
  int flags;
  const char *name;
} const kAlignments[] = {{5, 0, "left top"},      {6, 2, "right top"},
                         {2, 6, "centre top"},    {7, 8, "left bottom"},
                         {8, 10, "right bottom"}, {4, 14, "centre bottom"}};
struct {
  uint8_t high;
  int angle;
} const kAngles[] = {{0x00, 0}, {0x10, 2700}, {0x20, 1800}, {0x30, 900}};

// A text whose box is clearly longer than high, with a descender.
constexpr const char *kText = "Hgjy Hgjy";
constexpr int kTextHeight = 200;

bool Inked(uint32_t argb) {
  return (argb & 0xFF) < 0xC0 || ((argb >> 8) & 0xFF) < 0xC0 ||
         ((argb >> 16) & 0xFF) < 0xC0;
}

} // namespace

std::vector<SideCase> SideCases() {
  std::vector<SideCase> cases;
  for (const auto &a : kAngles) {
    for (const auto &al : kAlignments) {
      char name[64];
      std::snprintf(name, sizeof name, "angle %d, %s (flags %d)", a.angle,
                    al.name, al.flags);
      cases.push_back(
          {static_cast<uint8_t>(a.high | al.low), a.angle, al.flags, name});
    }
  }
  return cases;
}

std::vector<uint8_t> SidePicture(const SideCase &c) {
  return PicBuilder()
      .textSize(0, kTextHeight)
      .move(kSideX, kSideY)
      .text(c.mode, kText)
      .end()
      .take();
}

InkBox InkOf(const Image &image) {
  InkBox box;
  box.x0 = image.width;
  box.y0 = image.height;
  box.x1 = box.y1 = -1;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      if (Inked(image.at(x, y))) {
        box.x0 = x < box.x0 ? x : box.x0;
        box.x1 = x > box.x1 ? x : box.x1;
        box.y0 = y < box.y0 ? y : box.y0;
        box.y1 = y > box.y1 ? y : box.y1;
      }
    }
  }
  return box;
}

std::string CheckSides(const SideCase &c, const Image &page) {
  InkBox box = InkOf(page);
  if (box.empty()) {
    return "nothing drawn";
  }
  // The point on the page (Y down), and the box around it in the text's
  // own frame: `along` the way it reads, `down` the way its glyphs hang.
  double px = kSideX * page.width / 3200.0;
  double py = (2311 - kSideY) * page.height / 2311.0;
  double left = box.x0 - px, right = box.x1 + 1 - px;
  double top = box.y0 - py, bottom = box.y1 + 1 - py;
  double alongMin, alongMax, downMin, downMax;
  switch (c.angle) {
  case 2700: // reads upwards, hangs to the right
    alongMin = -bottom, alongMax = -top, downMin = left, downMax = right;
    break;
  case 1800: // upside down, hangs upwards
    alongMin = -right, alongMax = -left, downMin = -bottom, downMax = -top;
    break;
  case 900: // reads downwards, hangs to the left
    alongMin = top, alongMax = bottom, downMin = -right, downMax = -left;
    break;
  default:
    alongMin = left, alongMax = right, downMin = top, downMax = bottom;
    break;
  }
  // A pixel of anti-aliasing may cross the point; a text is far longer.
  const double slack = 1.5;
  double length = alongMax - alongMin;
  int h = c.flags & 6, v = c.flags & 8;
  char what[160] = "";
  if (h == 0 && alongMin < -slack) {
    std::snprintf(what, sizeof what,
                  "left-aligned text starts %.1f px "
                  "before its point",
                  -alongMin);
  } else if (h == 2 && alongMax > slack) {
    std::snprintf(what, sizeof what,
                  "right-aligned text ends %.1f px past "
                  "its point",
                  alongMax);
  } else if (h == 6 && std::fabs(alongMin + alongMax) > length / 8) {
    std::snprintf(what, sizeof what,
                  "centred text runs from %.1f to %.1f px "
                  "around its point",
                  alongMin, alongMax);
  } else if (v == 0 && downMin < -slack) {
    std::snprintf(what, sizeof what,
                  "top-aligned text rises %.1f px above "
                  "its point",
                  -downMin);
  } else if (v == 8 && downMax > slack) {
    std::snprintf(what, sizeof what,
                  "bottom-aligned text hangs %.1f px "
                  "below its point",
                  downMax);
  } else if (length < 2 * (downMax - downMin)) {
    std::snprintf(what, sizeof what,
                  "the text does not read along its "
                  "angle (%.1f px along, %.1f px across)",
                  length, downMax - downMin);
  }
  return what;
}

} // namespace rorar::test
