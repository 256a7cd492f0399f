// chart_gen.h - charts drawn as Lotus 1-2-3 draws them, from known values:
// the plot frame of 2600 by 1780 units with numbered ticks up its left
// side, the X labels under it, the titles above, below and up the left
// edge, bars as filled rectangles, lines as runs of segments with a marker
// at each point, pie slices as filled sectors, and a legend of a swatch,
// marker or short line with each series' name along the bottom. For the
// tests of the chart reading, which must give the values back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rorar::test {

enum class Marker { None, Square, Diamond, Triangle, Plus, Cross };

struct GenSeries {
  std::string name;                          // in the legend; none when empty
  std::vector<std::optional<double>> values; // none: the point is not drawn
  std::vector<double> x;                     // XY only
  int colour = 1;                            // palette index; 0 black
  Marker marker = Marker::None;
  bool lines = true; // lines between the points (line and XY charts)
};

struct GenChart {
  enum Kind { Bar, Stacked, Line, XY, HLCO, Pie } kind = Bar;
  std::string title, subtitle, xTitle;
  std::string xScale; // a second line of the X title: "(Thousands)"
  std::vector<std::string> yTitle;     // its lines, left to right
  std::vector<std::string> categories; // X labels; "" for none written
  double yLow = 0, yHigh = 100, yStep = 10;
  double xLow = 0, xHigh = 10, xStep = 2; // XY
  std::vector<GenSeries> series;          // HLCO: high, low, close, open
};

// The PIC file of `chart`.
std::vector<uint8_t> DrawChart(const GenChart &chart);

} // namespace rorar::test
