/*
 * Shapes pile up in picture_ until the one past kMaxShapes drops them all and latches over_, so
 * that chart() answers none; otherwise ReadChart reads the kept picture at each call.
 */
#include "chart_collector.h"

namespace rorar::host {

void ChartCollector::shape(const Shape &shape) {
  if (over_) {
    return;
  }
  if (picture_.shapes.size() >= kMaxShapes) {
    over_ = true;
    picture_.shapes.clear();
    picture_.shapes.shrink_to_fit();
    return;
  }
  picture_.shapes.push_back(shape);
}

std::optional<ChartData> ChartCollector::chart(std::string *why) const {
  if (over_) {
    if (why) {
      *why = "more than " + std::to_string(kMaxShapes) +
             " shapes, more than a chart of 1-2-3 draws";
    }
    return std::nullopt;
  }
  return ReadChart(picture_, why);
}

} // namespace rorar::host
