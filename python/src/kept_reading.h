// kept_reading.h - one reading of a PIC file kept for the Python package:
// the host's reading (read_file.h) with the drawing model kept, the info
// line of `pictool info --json`, and the documents drawn from the model by
// the host's writers. Made once and never changed, so that any number of
// threads may draw from one at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "loader.h"
#include "picture.h"
#include "read_file.h"

namespace lotuspic {

struct KeptReading {
  rorar::host::ReadResult result;
  rorar::host::Picture picture;
  // The chart's texts in drawing order, each as a line of pictool text.
  std::vector<std::string> texts;
  std::string sha256;
  std::string infoJson; // without a path member when read from bytes
};

// The filter, loaded once for the process: from $LOTUSPIC_FILTER, else the
// library beside this module (a pip install or the build tree), else the
// system's library folder. Null, with the reason in `error`, when none
// loads.
const rorar::host::LoadedFilter *Filter(std::string *error);

// Reads `path`, or when `path` is null the bytes of `held`, with the
// character set `encoding` (empty: ISO 8859-1). Null with the reason in
// `error` when the character set is unknown.
std::shared_ptr<const KeptReading>
ReadKept(const rorar::host::LoadedFilter &f, const std::string *path,
         std::vector<uint8_t> held, bool force, const std::string &encoding,
         std::string *error);

// The documents, as pictool convert writes them. Empty with the reason in
// `error` when one cannot be drawn.
std::string SvgOfKept(const KeptReading &k);
std::string PngOfKept(const KeptReading &k, int width, double dpi,
                      std::string *error);
// `created`: the PDF's creation date, "2020-01-02T03:04:05Z", or none when
// empty.
std::string PdfOfKept(const KeptReading &k, const std::string &created,
                      std::string *error);

// The chart's numbers as `pictool data` writes them, JSON (with its
// description) and CSV; false, with the reason in `why` ("no chart data:
// ..."), when the drawing is no chart that can be read back.
bool ChartOfKept(const KeptReading &k, std::string *json, std::string *csv,
                 std::string *why);

} // namespace lotuspic
