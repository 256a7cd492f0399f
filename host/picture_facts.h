// picture_facts.h - what one reading tells of a picture, counted as the
// filter hands the calls over (none is kept): the drawing objects, how
// often the colour changed, the box around every point, and how the picture
// ended. pictool's info and validate and the web page tell these facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json_writer.h"
#include "viewer.h"

namespace rorar::host {

// How the picture ended. NeverStarted: nothing of a picture was read,
// because the file ends within or right after the 17-byte header, or
// because its header is not the signature.
enum class Ended { EndOpcode, UnknownOpcode, EndOfFile, NeverStarted };

struct Bounds {
  int left = 0, bottom = 0, right = 0, top = 0; // PIC units, Y up
};

struct PictureFacts {
  uint64_t lines = 0, polygons = 0, texts = 0;
  uint64_t colourChanges = 0;   // a colour picked that differs from the last
  std::optional<Bounds> bounds; // of every point handed over; none if none
  Ended ended = Ended::NeverStarted;
  int64_t offset = 0; // of the ending opcode; the file's size at its end
  int opcode = -1;    // the ending opcode, if any

  // The ending of a reading of a file of `size` bytes.
  void endAs(const Ending &e, int64_t size);
  // Nothing was read (refused, or the reading failed): nothing is known of
  // the picture.
  void neverStarted(int64_t size);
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

// "end-opcode", "unknown-opcode", "end-of-file" or "never-started".
const char *EndedName(Ended e);
// "end-of-data opcode 0x60 at offset 1233", "cut off by the end of the
// file at offset 200", ...
std::string DescribeEnded(const PictureFacts &f);

// Adds the members "counts", "bounds" and "ending" of pictool's info
// schema (docs/archives.md) for `f`.
void AddFactsJson(JsonObject *j, const PictureFacts &f);

} // namespace rorar::host
