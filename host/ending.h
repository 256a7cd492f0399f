// ending.h - how a picture ended, the one model that every front end tells:
// at an end-of-data opcode, at an opcode the filter does not know, at the
// end of the file, or never started. The reading position after the
// picture tells it: the filter stops one byte past the opcode that ended
// the picture.
#pragma once

#include <cstdint>
#include <string>

#include "pic_format.h"

namespace rorar::host {

// NeverStarted: nothing of a picture was read, because the file ends within
// or right after the 17-byte header, or because it was refused or its
// reading failed.
enum class EndKind { EndOpcode, UnknownOpcode, EndOfFile, NeverStarted };

struct Ending {
  EndKind kind = EndKind::NeverStarted;
  int64_t offset = 0; // of the ending opcode; the file's size at its end
  int opcode = -1;    // the ending opcode, if any
  bool early() const { return kind != EndKind::EndOpcode; }
};

// The ending of a file of `fileSize` bytes whose reading stopped at
// `endPosition`; `byteAt` gives the file's byte at an offset or -1 outside
// it.
template <typename ByteAt>
Ending EndingOf(int64_t endPosition, int64_t fileSize, ByteAt byteAt) {
  Ending e;
  const int64_t at = endPosition - 1;
  const int b = at >= 0 && at < fileSize ? byteAt(at) : -1;
  if (b < 0) {
    const int64_t headerEnd = static_cast<int64_t>(sizeof kPicHeader);
    e.kind = fileSize <= headerEnd ? EndKind::NeverStarted : EndKind::EndOfFile;
    e.offset = fileSize;
    return e;
  }
  e.opcode = b;
  e.offset = at;
  e.kind = IsPicEnd(b) ? EndKind::EndOpcode : EndKind::UnknownOpcode;
  return e;
}

// The ending of a file of `fileSize` bytes that was not read.
Ending NotRead(int64_t fileSize);

// "end-opcode", "unknown-opcode", "end-of-file" or "never-started".
const char *EndKindName(EndKind e);
// "end-of-data opcode 0x60 at offset 1233", "unknown opcode 0x12 at offset
// 22", "cut off by the end of the file at offset 200", "never started: no
// picture after the header at offset 17".
std::string DescribeEnding(const Ending &e);
// The warning for a picture that ended early: how, and that what came
// before is kept.
std::string EarlyEndingWarning(const Ending &e);

} // namespace rorar::host
