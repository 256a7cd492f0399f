// naming.h - what a batch converts and where each picture goes: the inputs,
// with the folders among them walked under --recursive, and each output
// named after its input under --out-dir, in folders made as needed.
#pragma once

#include <string>
#include <vector>

#include "input.h"

namespace pictool {

// One input of a batch and its output; an empty output is a file that is
// not converted, for the reason in `outcome`.
struct Job {
  std::string input;
  std::string output;
  Outcome outcome;
};

// The jobs of `o.args` into `o.outDir` as `format`, that folder made with
// its parents. False, with the reason in `error`, when it cannot be made.
// An input `charts/q1/sales.pic` goes to `DIR/sales.svg`, or under
// --recursive with `charts` given, to `DIR/q1/sales.svg`. Of two inputs that
// would write one output, the later one is not converted.
bool PlanBatch(const Options &o, Format format, std::vector<Job> *jobs,
               std::string *error);

} // namespace pictool
