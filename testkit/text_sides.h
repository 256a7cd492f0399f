// text_sides.h - where a text's glyphs land around its reference point, for
// every angle and alignment: each case is one text alone in a picture, and
// its check reads the glyphs' box from an image of the page (cairo's PNG or
// a browser's rendering of the SVG).
//
// The reading checked: the escapement turns a text clockwise as the page
// is seen (2700 reads upwards, 900 downwards, 1800 upside down), and the
// alignment applies in the text's own turned frame, its top and bottom being
// the edges of the character cell: a text aligned at the top lies wholly
// below its point, one aligned at the bottom wholly above it, descenders
// and all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_read.h"

namespace rorar::test {

struct SideCase {
  uint8_t mode; // the text opcode's mode byte
  int angle;    // what its high bits give, in tenths of a degree
  int flags;    // what its low bits give
  std::string name;
};

// The 4 angles by the 6 alignment flag values, each from a mode byte that
// does not lower the point.
std::vector<SideCase> SideCases();

// The reference point of every case, in frame units.
constexpr int kSideX = 1600, kSideY = 1155;

// The picture of one case: a text with a descender at (kSideX, kSideY).
std::vector<uint8_t> SidePicture(const SideCase &c);

// Empty when the glyphs in `page`, an image of the whole frame, lie where
// the case's angle and alignment put them; else what is wrong.
std::string CheckSides(const SideCase &c, const Image &page);

// The box of the pixels that differ from white, in pixels; empty (x0 > x1)
// when there are none.
struct InkBox {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  bool empty() const { return x0 > x1; }
};
InkBox InkOf(const Image &image);

} // namespace rorar::test
