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
#include <string>
#include <utility>

#include "read_file.h"
#include "sizing.h"

namespace rorar::host {

constexpr size_t kImageMaxBytes = size_t{64} << 20;
constexpr uint64_t kImageMaxObjects = 100000;
constexpr int kImageMaxMilliseconds = 1000;

// What a chart past the budget is told, in the limits' own figures: "the
// chart is larger than an image viewer draws (64 MiB, 100,000 objects or
// 1 s); convert it with pictool, which draws it whole".
inline std::string ImageTooLargeMessage() {
  std::string objects = std::to_string(kImageMaxObjects);
  for (size_t at = objects.size(); at > 3; at -= 3) {
    objects.insert(at - 3, ",");
  }
  const int ms = kImageMaxMilliseconds;
  const std::string time = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                                          : std::to_string(ms) + " ms";
  return "the chart is larger than an image viewer draws (" +
         std::to_string(kImageMaxBytes >> 20) + " MiB, " + objects +
         " objects or " + time + "); convert it with pictool, which draws it " +
         "whole";
}

// The size an image is drawn at when the program asks for none: the frame
// fitted into kImageNaturalSide pixels square, sharp on the screens of today
// (a chart frame comes to 1600 by 1155 pixels), as a program that scales an
// image down to its window expects.
constexpr int kImageNaturalSide = 1600;
inline Sizing ImageNaturalSizing() {
  return Sizing::FitInside(kImageNaturalSide, kImageNaturalSide);
}

// A thumbnail, which a file manager wants now and not a perfect one: an
// image of at most kThumbnailSide pixels a side (the freedesktop sizes go up
// to 512, list views and icons are smaller), drawn within a smaller budget
// of objects and time, and as far as the budget goes: a picture larger
// than it gives the part drawn. pictool's thumbnail has the same defaults.
constexpr int kThumbnailSide = 512;
constexpr uint64_t kThumbnailMaxObjects = 10000;
constexpr int kThumbnailMaxMilliseconds = 150;
inline bool IsThumbnailSize(int w, int h) {
  return w <= kThumbnailSide && h <= kThumbnailSide;
}

// A reading within the image budget, its calls to `observe`; or within the
// thumbnail's for an image of `w` by `h` pixels of a thumbnail's size.
inline ReadRequest ImageReadRequest(CallObserver observe, int w = 0,
                                    int h = 0) {
  ReadRequest request;
  request.observe = std::move(observe);
  const bool thumbnail = w > 0 && h > 0 && IsThumbnailSize(w, h);
  request.maxObjects = thumbnail ? kThumbnailMaxObjects : kImageMaxObjects;
  request.maxTime = std::chrono::milliseconds(
      thumbnail ? kThumbnailMaxMilliseconds : kImageMaxMilliseconds);
  return request;
}

} // namespace rorar::host
