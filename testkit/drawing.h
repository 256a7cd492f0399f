// drawing.h - the drawing that a call trace describes: every object call
// with the attributes in force when it was made. Two traces draw the same
// picture when their drawings are equal, however often the reading paused
// (every read call sends the pen, font and brush again).
#pragma once

#include <cstdint>
#include <vector>

#include "output_routines.h"

namespace rorar::test {

struct DrawnObject {
  int32_t code = 0;
  std::vector<uint8_t> record;
  std::vector<uint8_t> pen, brush, font;
  int16_t fillMode = 0;
  bool operator==(const DrawnObject &o) const {
    return code == o.code && record == o.record && pen == o.pen &&
           brush == o.brush && font == o.font && fillMode == o.fillMode;
  }
};

std::vector<DrawnObject> DrawingOf(const std::vector<host::Call> &calls);

} // namespace rorar::test
