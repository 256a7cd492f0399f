// convert.h - one file converted, and the batch of many on worker threads.
#pragma once

#include <string>

#include "input.h"

namespace pictool {

// Reads `inPath` and writes its picture to `outPath` ("-" for the standard
// output) as `format`.
Outcome ConvertOne(const rorar::host::LoadedFilter &filter, const Options &o,
                   const std::string &inPath, const std::string &outPath,
                   Format format);

// Every input of `o.args` into the folder `o.outDir`, `o.jobs` at once.
int ConvertMany(const rorar::host::LoadedFilter &filter, const Options &o);

} // namespace pictool
