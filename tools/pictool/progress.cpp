/*
 * Counts finished files under one lock, so that a file's report, its output and the redrawn bar
 * never mix with those of another thread.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace pictool {

Progress::Progress(size_t total)
    : total_(total), bar_(isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() {
  if (bar_) {
    std::fputs("\r\033[K", stderr);
  }
}

void Progress::finished(const std::string &file, const Outcome &r,
                        const std::string &out) {
  std::lock_guard<std::mutex> hold(lock_);
  done_++;
  bool tell = r.status != kOk || !r.warning.empty();
  if (bar_ && (tell || !out.empty())) {
    std::fputs("\r\033[K", stderr);
  }
  if (tell) {
    Report(file, r);
  }
  if (!out.empty()) {
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
  }
  if (bar_) {
    draw();
  }
}

void Progress::draw() const {
  const int cells = 30;
  // Multiplied before dividing, since done_ / total_ alone would be 0 until the last file: 7 of 20
  // fill 7 * 30 / 20 = 10 cells.
  int full = static_cast<int>(done_ * cells / total_);
  std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", full,
               "##############################", cells - full, "", done_,
               total_);
  std::fflush(stderr);
}

} // namespace pictool
