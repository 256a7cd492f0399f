// arguments.h - what the command line alone tells of each command's
// arguments, the checks that kCommands names: each throws UsageError for a
// command line that cannot be carried out, and completes what it decides.
#pragma once

#include "option_table.h"

namespace pictool {

// convert: IN and OUT, or --out-dir with FILES; the format, and the sizes
// that it takes; for a PDF, the date of SOURCE_DATE_EPOCH.
void CheckConvert(Options *o, const Alias *alias, const Given &given);
// trace, text: one input.
void CheckOneInput(Options *o, const Alias *alias, const Given &given);
// info, validate: at least one input.
void CheckInputs(Options *o, const Alias *alias, const Given &given);
// data: at least one input, and only one for CSV.
void CheckData(Options *o, const Alias *alias, const Given &given);
// thumbnail: IN and a PNG OUT.
void CheckThumbnail(Options *o, const Alias *alias, const Given &given);

} // namespace pictool
