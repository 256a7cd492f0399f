/*
 * Puts an Ending into words: a fixed name for machine-read output, a phrase with opcode and offset
 * for people, and a warning built around that phrase.
 */
#include "ending.h"

#include <algorithm>
#include <cstdio>

namespace rorar::host {

Ending NotRead(int64_t fileSize) {
  Ending e;
  // A file shorter than the header gives its own size, a longer one the header's length: 5 bytes
  // give 5, 500 give 17.
  e.offset = std::min(fileSize, static_cast<int64_t>(sizeof kPicHeader));
  return e;
}

const char *EndKindName(EndKind e) {
  switch (e) {
  case EndKind::EndOpcode:
    return "end-opcode";
  case EndKind::UnknownOpcode:
    return "unknown-opcode";
  case EndKind::EndOfFile:
    return "end-of-file";
  case EndKind::NeverStarted:
    break;
  }
  return "never-started";
}

std::string DescribeEnding(const Ending &e) {
  char opcode[8];
  // The mask keeps the number to two hex digits, so it fits the buffer.
  std::snprintf(opcode, sizeof opcode, "0x%02X", e.opcode & 0xFF);
  const std::string at = " at offset " + std::to_string(e.offset);
  switch (e.kind) {
  case EndKind::EndOpcode:
    return std::string("end-of-data opcode ") + opcode + at;
  case EndKind::UnknownOpcode:
    return std::string("unknown opcode ") + opcode + at;
  case EndKind::EndOfFile:
    return "cut off by the end of the file" + at;
  case EndKind::NeverStarted:
    break;
  }
  return "never started: no picture after the header" + at;
}

std::string EarlyEndingWarning(const Ending &e) {
  return "the picture ends early (" + DescribeEnding(e) +
         "); what was drawn before it is kept";
}

} // namespace rorar::host
