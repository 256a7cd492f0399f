// picture_facts.h - what one reading tells of a picture, counted as the
// filter hands the calls over (none is kept): the drawing objects, how
// often the colour changed, the box around every point, and how the picture
// ended. pictool's info and validate and the web page tell these facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ending.h"

namespace rorar::host {

struct Bounds {
  int left = 0, bottom = 0, right = 0, top = 0; // PIC units, Y up
};

struct PictureFacts {
  uint64_t lines = 0, polygons = 0, texts = 0;
  uint64_t colourChanges = 0;   // a colour picked that differs from the last
  std::optional<Bounds> bounds; // of every point handed over; none if none
  Ending ending;
};

// Counts the drawing into `facts` as the filter hands it over.
class FactsCounter {
public:
  explicit FactsCounter(PictureFacts *facts) : facts_(facts) {}
  void add(int routine, int32_t code, const uint8_t *bytes, size_t size);

private:
  void take(int x, int y);

  PictureFacts *facts_;
  uint32_t brush_ = 0;
  bool brushSeen_ = false;
};

} // namespace rorar::host
