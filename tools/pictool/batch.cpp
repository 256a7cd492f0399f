#include "convert.h"

#include <cstdio>
#include <malloc.h>
#include <vector>

#include "batch_plan.h"
#include "progress.h"
#include "workers.h"

namespace pictool {

using namespace rorar::host;

namespace {

// A batch takes and frees the same few large buffers (the drawing, the
// document) for every file. By default the C library gives freed memory at
// the top of a heap back to the system at once, and with threads each time
// costs a system call and a TLB flush on every core the process runs on;
// kept, it is simply taken again for the next file. The memory that a batch
// holds stays what its largest file needed.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Fixing the trim threshold also fixes the size from which blocks are
  // mapped one by one, which otherwise grows to the largest block freed.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

// An input whose output another input has written: told why it cannot be
// read or is refused, if it is, else that its output is taken.
Outcome Unclaimed(const Options &o, const Job &j) {
  if (Outcome checked = CheckInput(o, j.input); checked.status != kOk) {
    return checked;
  }
  return {kFailed, "another input already writes " + j.output, {}};
}

} // namespace

int ConvertMany(const LoadedFilter &filter, const Options &o) {
  KeepFreedMemory();
  Format format = o.format.value_or(Format::Svg);
  BatchPlan plan;
  std::string error;
  if (!PlanBatch(o, format, &plan, &error)) {
    std::fprintf(stderr, "%s: %s\n", gProgram, error.c_str());
    return kNoOutput;
  }
  std::vector<Job> &jobs = plan.jobs;
  {
    Progress progress(jobs.size());
    // The inputs of one output in turn, on one thread.
    OnWorkers(plan.byOutput.size(), o.jobs, [&](size_t g) {
      bool written = false;
      for (size_t i : plan.byOutput[g]) {
        Job &j = jobs[i];
        if (!j.output.empty() && written) {
          j.outcome = Unclaimed(o, j);
        } else if (!j.output.empty()) {
          j.outcome = ConvertOne(filter, o, j.input, j.output, format);
          written = j.outcome.status == kOk;
        }
        progress.finished(j.input, j.outcome);
      }
    });
  }
  size_t failed = 0;
  int status = kOk;
  for (const Job &j : jobs) {
    if (j.outcome.status != kOk) {
      failed++;
      status = j.outcome.status > status ? j.outcome.status : status;
    }
  }
  std::printf("converted %zu, failed %zu\n", jobs.size() - failed, failed);
  std::fflush(stdout);
  return status;
}

} // namespace pictool
