// progress.h - how a batch tells of its files as they finish: a bar on a
// terminal, and one line for every file that fails or warns.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "input.h"

namespace pictool {

class Progress {
public:
  // A bar is drawn only when the standard error is a terminal.
  explicit Progress(size_t total);
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;
  ~Progress(); // clears the bar

  // One more file is done; tells of it if it failed or warned, and writes
  // `out` to the standard output. Any thread.
  void finished(const std::string &file, const Outcome &r,
                const std::string &out = {});

private:
  void draw() const;

  std::mutex lock_; // guards done_ and the standard error
  const size_t total_;
  size_t done_ = 0;
  const bool bar_;
};

} // namespace pictool
