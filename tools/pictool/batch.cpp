#include "convert.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
  const std::vector<std::string> &files = o.args;
  if (mkdir(o.outDir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "%s: cannot make %s: %s\n", gProgram, o.outDir.c_str(),
                 std::strerror(errno));
    return kNoOutput;
  }
  // Output names: the file's name with the format's extension in place of
  // its own. Two inputs of the same name would write one output; the later
  // ones fail rather than replace the first.
  std::vector<std::string> outputs(files.size());
  std::vector<Outcome> outcomes(files.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < files.size(); i++) {
    std::string base = BaseName(files[i]);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
      base = base.substr(0, dot);
    }
    outputs[i] = o.outDir + "/" + base + "." + Extension(format);
    if (!taken.insert(outputs[i]).second) {
      outcomes[i] = {kFailed, "another input already writes " + outputs[i], {}};
      outputs[i].clear();
    }
  }

  unsigned jobs = o.jobs != 0 ? o.jobs : std::thread::hardware_concurrency();
  jobs = jobs == 0 ? 1 : jobs;
  if (jobs > files.size()) {
    jobs = static_cast<unsigned>(files.size());
  }
  const bool bar = isatty(STDERR_FILENO) != 0;
  std::atomic<size_t> next{0};
  std::mutex progress; // guards `done` and stderr
  size_t done = 0;
  auto drawBar = [&]() {
    const int cells = 30;
    int full = static_cast<int>(done * cells / files.size());
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", full,
                 "##############################", cells - full, "", done,
                 files.size());
    std::fflush(stderr);
  };
  auto work = [&]() {
    for (size_t i = next++; i < files.size(); i = next++) {
      if (!outputs[i].empty()) {
        outcomes[i] = ConvertOne(filter, o, files[i], outputs[i], format);
      }
      std::lock_guard<std::mutex> lock(progress);
      done++;
      if (outcomes[i].status != kOk || !outcomes[i].warning.empty()) {
        if (bar) {
          std::fputs("\r\033[K", stderr);
        }
        Report(files[i], outcomes[i]);
      }
      if (bar) {
        drawBar();
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < jobs; t++) {
    workers.emplace_back(work);
  }
  work();
  for (std::thread &t : workers) {
    t.join();
  }
  if (bar) {
    std::fputs("\r\033[K", stderr);
  }
  size_t failed = 0;
  int status = kOk;
  for (const Outcome &r : outcomes) {
    if (r.status != kOk) {
      failed++;
      status = r.status > status ? r.status : status;
    }
  }
  std::printf("converted %zu, failed %zu\n", files.size() - failed, failed);
  std::fflush(stdout);
  return status;
}

} // namespace pictool
