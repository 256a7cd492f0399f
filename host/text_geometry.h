// text_geometry.h - where a text stands and how large it is, the same for
// every writer (SVG, PNG, PDF, the thumbnail, the loader and the page):
//  - the font record's height: a positive one is the character cell (the
//    font's ascent plus its descent), a negative one the em, 0 the filter's
//    default cell of 240 units; so rows of texts that 1-2-3 laid edge to
//    edge meet and do not overlap;
//  - the ascent and descent of the cell, in ems, of the first family of
//    the list whose metrics are known here (the Liberation families, which
//    have those of Times New Roman, Arial and Courier New), the serif one
//    when none is: every writer places its baselines with the same numbers,
//    whichever font the machine draws;
//  - the baseline: a text aligned at the top hangs below its point by the
//    ascent, one aligned at the bottom stands above it by the descent, both
//    in the text's own turned frame;
//  - the turn, clockwise on the page, about the reference point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace rorar::host {

// The character cell of a font in ems.
struct FontCell {
  double ascent = 0, descent = 0;
  double height() const { return ascent + descent; }
};

// The cell of the first family of a CSS family list that has known metrics.
FontCell CellOf(std::string_view families);

// The em height, in frame units, of a text whose font record has `height`
// and whose family list is `families`.
double EmOfHeight(int height, std::string_view families);

// A text placed on the page (origin top left, Y down), in page units.
struct TextPlacement {
  double x = 0, y = 0;            // the reference point
  double turn = 0;                // degrees clockwise about the reference point
  double em = 0;                  // the font size
  double ascent = 0, descent = 0; // the cell, above and below the baseline
  // From the point to the baseline along the turned frame's Y axis (down
  // the page when the text is not turned).
  double baseline = 0;
  // How much of the text's advance lies before the point: 0 left, 0.5
  // centre, 1 right.
  double anchor = 0;
};

TextPlacement PlaceText(const Frame &frame, const Shape &text);

// The names of a CSS font-family list, in order, without their quotes.
std::vector<std::string> FamilyNames(std::string_view list);

} // namespace rorar::host
