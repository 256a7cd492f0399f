// convert.h - one file converted, and the batch of many on worker threads.
#pragma once

#include <string>
#include <vector>

#include "input.h"

namespace pictool {

// Reads `inputs` in turn and writes their pictures to `outPath` ("-" for
// the standard output) as `format`, a page for each (only a PDF takes more
// than one). The output is whole or not written: the first input that
// fails ends it, its index in `*at`; the warnings of the inputs before the
// last are told as they come, the last one's is the outcome's.
Outcome ConvertInto(const rorar::host::LoadedFilter &filter, const Options &o,
                    const std::vector<std::string> &inputs,
                    const std::string &outPath, Format format, size_t *at);

// One input into one output, as ConvertInto.
Outcome ConvertOne(const rorar::host::LoadedFilter &filter, const Options &o,
                   const std::string &inPath, const std::string &outPath,
                   Format format);

// Every input of `o.args` into the folder `o.outDir`, `o.jobs` at once.
int ConvertMany(const rorar::host::LoadedFilter &filter, const Options &o);

} // namespace pictool
