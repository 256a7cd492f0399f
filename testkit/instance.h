// instance.h - one instance of the linked filter on a memory file, the
// fixture of the unit tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drawing.h"
#include "memfile.h"
#include "reading.h"
#include "session.h"

namespace rorar::test {

// An instance of the linked filter on a memory file of `pic`: allocated,
// bound, with the output routines installed and the filter information record
// filled with 0xEE; the stream is opened only when asked. Everything is
// released at the end of the scope.
struct Instance {
  explicit Instance(std::vector<uint8_t> pic = {});
  VwProc *proc() const { return s.proc(); }
  CharFile *handle() const { return s.handle(); }
  // The filter information record as VwStreamOpen left it.
  std::array<uint8_t, sizeof(FilterInfo)> info();

  // Opens the stream and starts the section, then clears the calls and the
  // file log, so that they hold what the reading does. The open's result.
  int32_t start();
  // The save record as it stands (VwGetData alone).
  PicSave saved() const;
  // The position that VwStreamTell puts in the save record.
  int32_t tell() { return s.checkpoint().position; }
  // Restores the current point and size of now, at `position`.
  void seekTo(int32_t position);
  // Reads to the end of the picture (ReadToEnd); the read calls made.
  uint64_t readToEnd() { return ReadToEnd(s, rec); }
  // The rest of the picture, read to its end.
  std::vector<test::DrawnObject> drawRest();

  test::MemFile file;
  test::RecordingRoutines rec;
  test::TestSession s;
};

} // namespace rorar::test
