// survey.h - what one reading of a file tells an archive: the file's size
// and SHA-256, whether it begins with the PIC signature, what it draws, how
// its picture ended, and from that whether it is a complete PIC picture.
// The calls are counted as the filter makes them; none is kept.
#pragma once

#include <cstdint>
#include <string>

#include "filter_facts.h"
#include "input.h"

namespace pictool {

// The file's reading, its path and its SHA-256.
struct Survey {
  std::string path;
  rorar::host::ReadResult read;
  Outcome outcome;    // the reading as pictool tells it
  std::string sha256; // hex; empty when built without a SHA-256 or unreadable
  // The chart in words (chart_words.h), when asked for and the picture is
  // a chart; else empty.
  std::string chart;

  // 0 complete, 1 ended early or not a PIC file, 2 unreadable (validate's
  // exit status for this file).
  int verdict() const;
};

// Reads `path` ("-": the standard input) through the filter; with `chart`
// it also reads the drawing as a chart.
Survey SurveyOf(const rorar::host::LoadedFilter &filter, const Options &o,
                const std::string &path, bool chart = false);

} // namespace pictool

namespace pictool {

// One JSON object on one line (no newline) for `s`, the fields that
// docs/archives.md lists.
std::string JsonOf(const Survey &s, const rorar::host::FilterFacts &filter);

} // namespace pictool
