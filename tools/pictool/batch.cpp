#include "convert.h"

#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <thread>
#include <vector>

#include "naming.h"
#include "progress.h"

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
  unsigned threads = o.jobs != 0 ? o.jobs : std::thread::hardware_concurrency();
  threads = threads == 0 ? 1 : threads;
  if (threads > jobs.size()) {
    threads = static_cast<unsigned>(jobs.size());
  }
  std::atomic<size_t> next{0};
  {
    Progress progress(jobs.size());
    auto work = [&]() {
      for (size_t i = next++; i < jobs.size(); i = next++) {
        Job &j = jobs[i];
        if (!j.output.empty()) {
          j.outcome = ConvertOne(filter, o, j.input, j.output, format);
        }
        progress.finished(j.input, j.outcome);
      }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; t++) {
      workers.emplace_back(work);
    }
    work();
    for (std::thread &t : workers) {
      t.join();
    }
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
