// svg.h - a picture as an SVG document: the frame as the view box and the
// physical size in inches, hairline strokes that do not scale, texts kept as
// text elements.
#pragma once

#include <string>

#include "picture.h"

namespace rorar::host {

std::string SvgOf(const Picture &picture);

} // namespace rorar::host
