// commands.h - pictool's commands, each given a command line that Parse has
// checked. Each returns the exit status.
#pragma once

#include "options.h"

namespace pictool {

// One file to one output, or with --out-dir many files into one folder.
int Convert(const Options &o);
// The filter's calls for one file as JSON lines.
int Trace(const Options &o);
// What the filter and a reading of each file tell of it, as text or as
// JSON lines.
int Info(const Options &o);
// Whether each file is a complete PIC picture, one line for each.
int Validate(const Options &o);
// The texts of one file in drawing order, one per line.
int Text(const Options &o);
// The data of each chart read back from its drawing, as JSON or CSV.
int Data(const Options &o);
// A PNG thumbnail of one file, drawn within a budget.
int Thumbnail(const Options &o);

} // namespace pictool
