#include "convert.h"

#include <cstdio>
#include <malloc.h>
#include <vector>

#include "naming.h"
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

} // namespace

int ConvertMany(const LoadedFilter &filter, const Options &o) {
  KeepFreedMemory();
  Format format = o.format.value_or(Format::Svg);
  std::vector<Job> jobs;
  std::string error;
  if (!PlanBatch(o, format, &jobs, &error)) {
    std::fprintf(stderr, "%s: %s\n", gProgram, error.c_str());
    return kNoOutput;
  }
  {
    Progress progress(jobs.size());
    OnWorkers(jobs.size(), o.jobs, [&](size_t i) {
      Job &j = jobs[i];
      if (!j.output.empty()) {
        j.outcome = ConvertOne(filter, o, j.input, j.output, format);
      }
      progress.finished(j.input, j.outcome);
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
