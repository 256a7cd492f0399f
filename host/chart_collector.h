// chart_collector.h - a shape sink that keeps what a chart reading needs,
// for the writers that tell a chart's data or description beside its
// drawing (pictool data and info, the SVG's <desc>, the PDF's subject).
// A chart of 1-2-3 or Symphony draws a few thousand shapes at most; a
// picture of more is kept no further and read as no chart, so that the
// memory stays bounded for any input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "chart_data.h"
#include "picture.h"

namespace rorar::host {

class ChartCollector : public ShapeSink {
public:
  static constexpr size_t kMaxShapes = 20000;

  // A picture begins afresh: a writer of several pages (the PDF) reads
  // each page's chart on its own.
  void begin(const Frame &frame) override {
    picture_ = Picture();
    picture_.frame = frame;
    over_ = false;
  }
  void shape(const Shape &shape) override;

  // The chart of the shapes seen; none, with the reason in `why`.
  std::optional<ChartData> chart(std::string *why) const;

private:
  Picture picture_;
  bool over_ = false;
};

} // namespace rorar::host
