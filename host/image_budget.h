// image_budget.h - the budget of a front end that runs inside programs
// that open images (the gdk-pixbuf loader, the Qt image plugin): such a
// program, or a thumbnail daemon, may not be held long by one file. The
// most bytes a chart may have, and the budget of its reading and drawing:
// objects (a polygon counting one more for each corner) and time. A chart
// past either is refused with a word on pictool, which converts it whole.
// Charts as 1-2-3 wrote them hold some hundreds of objects.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "read_file.h"

namespace rorar::host {

constexpr size_t kImageMaxBytes = size_t{64} << 20;
constexpr uint64_t kImageMaxObjects = 100000;
constexpr int kImageMaxMilliseconds = 1000;
constexpr const char *kImageTooLargeMessage =
    "the chart is larger than an image viewer draws (64 MiB, 100,000 "
    "objects or 1 s); convert it with pictool, which draws it whole";

// A reading within that budget, its calls to `observe`.
inline ReadRequest ImageReadRequest(CallObserver observe) {
  ReadRequest request;
  request.observe = std::move(observe);
  request.maxObjects = kImageMaxObjects;
  request.maxTime = std::chrono::milliseconds(kImageMaxMilliseconds);
  return request;
}

} // namespace rorar::host
