// filter_facts.h - what a loaded filter says of itself, and the whole line
// of `info --json` for one reading: the reading's members (info_json.h),
// then the tool's version and the filter's. pictool's info and validate and
// the Python package write it through here.
#pragma once

#include <string>

#include "loader.h"
#include "read_file.h"

namespace rorar::host {

struct FilterFacts {
  std::string path;    // the library loaded
  std::string version; // of its file name, librorar_udi.so.X.Y.Z; or empty
  std::string format;  // the format name of its identity table
  int fileId = 0;      // and the file identifier
  int kind = 0;        // and the kind
  std::string built;   // the build date and time the filter reports
};
FilterFacts FactsOf(const LoadedFilter &filter);

// One JSON object on one line (no newline) for the reading `r` of `path`
// (no member when it is null), the fields that docs/archives.md lists;
// `version` is the tool's.
std::string InfoLineOf(const ReadResult &r, const std::string *path,
                       const std::string &sha256, const FilterFacts &filter,
                       const std::string &version);

} // namespace rorar::host
