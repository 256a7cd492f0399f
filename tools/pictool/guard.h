// guard.h - the outputs that pictool never writes over unasked: the input
// itself, and a PIC chart, which a command line of two charts
// (`pic2svg *.pic` in a folder of two) would otherwise turn into a picture
// of the first.
#pragma once

#include <string>

#include "input.h"

namespace pictool {

// Whether writing `outPath` from `inPath` may go ahead: kOk, or kNoOutput
// with the reason and what to type instead. The input itself is never
// written over; an output that is a PIC file (its first 17 bytes are the
// header) or that is named `.pic` in any case only with --overwrite or
// --force. The standard output "-" is always written.
Outcome GuardOutput(const Options &o, const std::string &inPath,
                    const std::string &outPath);

} // namespace pictool
