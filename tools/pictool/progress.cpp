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

void Progress::finished(const std::string &file, const Outcome &r) {
  std::lock_guard<std::mutex> hold(lock_);
  done_++;
  if (r.status != kOk || !r.warning.empty()) {
    if (bar_) {
      std::fputs("\r\033[K", stderr);
    }
    Report(file, r);
  }
  if (bar_) {
    draw();
  }
}

void Progress::draw() const {
  const int cells = 30;
  int full = static_cast<int>(done_ * cells / total_);
  std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu", full,
               "##############################", cells - full, "", done_,
               total_);
  std::fflush(stderr);
}

} // namespace pictool
