// survey.h - what one reading of a file tells an archive: the file's size
// and SHA-256, whether it begins with the PIC signature, what it draws, how
// its picture ended, and from that whether it is a complete PIC picture.
// The calls are counted as the filter makes them; none is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "input.h"

namespace pictool {

// How the picture ended. NeverStarted: nothing of a picture was read,
// because the file ends within or right after the 17-byte header, or
// because its header is not the signature (and --force was not given).
enum class Ended { EndOpcode, UnknownOpcode, EndOfFile, NeverStarted };

struct Bounds {
  int left = 0, bottom = 0, right = 0, top = 0; // PIC units, Y up
};

struct Survey {
  std::string path;
  Outcome outcome; // kUnreadable: nothing else below is known
  int64_t size = 0;
  std::string sha256; // hex; empty when built without a SHA-256
  bool signature = false;
  uint64_t lines = 0, polygons = 0, texts = 0;
  uint64_t colourChanges = 0;   // a colour picked that differs from the last
  std::optional<Bounds> bounds; // of every point handed over; none if none
  Ended ended = Ended::NeverStarted;
  int64_t offset = 0; // of the ending opcode; the file's size at its end
  int opcode = -1;    // the ending opcode, if any

  bool complete() const { return signature && ended == Ended::EndOpcode; }
  // 0 complete, 1 ended early or not a PIC file, 2 unreadable (validate's
  // exit status for this file).
  int verdict() const;
};

// Reads `path` ("-": the standard input) through the filter.
Survey SurveyOf(const rorar::host::LoadedFilter &filter, const Options &o,
                const std::string &path);

// "complete", "incomplete", "not-pic" or "unreadable".
const char *VerdictName(const Survey &s);
// "end-opcode", "unknown-opcode", "end-of-file" or "never-started".
const char *EndedName(Ended e);
// "end-of-data opcode 0x60 at offset 1233", "cut off by the end of the
// file at offset 200", ...
std::string DescribeEnded(const Survey &s);

} // namespace pictool

namespace pictool {

// What the loaded filter says of itself.
struct FilterFacts {
  std::string path;    // the library loaded
  std::string version; // of its file name, librorar_udi.so.X.Y.Z; or empty
  std::string format;  // the format name of its identity table
  int fileId = 0;      // and the file identifier
  int kind = 0;        // and the kind
  std::string built;   // the build date and time the filter reports
};
FilterFacts FactsOf(const rorar::host::LoadedFilter &filter);

// One JSON object on one line (no newline) for `s`, the fields that
// docs/archives.md lists.
std::string JsonOf(const Survey &s, const FilterFacts &filter);

} // namespace pictool
