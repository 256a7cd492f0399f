// batch_plan.h - the plan of a batch: what it converts and where each
// picture goes. The inputs, with the folders among them walked under
// --recursive, each output named after its input under --out-dir, in
// folders made as needed, and the inputs that would write one output.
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

struct BatchPlan {
  std::vector<Job> jobs;
  // The jobs by their output: each entry the indices of the jobs that would
  // write one output, in the order given (a job without an output alone).
  // The output belongs to the first of them that converts.
  std::vector<std::vector<size_t>> byOutput;
};

// The plan of `o.args` into `o.outDir` as `format`, that folder made with
// its parents. False, with the reason in `error`, when it cannot be made.
// An input `charts/q1/sales.pic` goes to `DIR/sales.svg`, or under
// --recursive with `charts` given, to `DIR/q1/sales.svg`.
bool PlanBatch(const Options &o, Format format, BatchPlan *plan,
               std::string *error);

} // namespace pictool
