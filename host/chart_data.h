// chart_data.h - the numbers of a chart read back from its drawing.
//
// Lotus 1-2-3 and Symphony draw a chart by rule: a plot frame with numbered
// ticks on its Y axis, the X labels under it, bars as filled rectangles,
// lines as runs of segments with a marker at each point, pie slices as
// filled sectors, and a legend of a swatch, marker or short line in each
// series' colour beside its name. ReadChart reads that drawing back into
// the chart's series, to the precision that the drawing carries: one
// drawing unit of an axis, in the axis' numbers, is its resolution.
//
// The picture is read in page coordinates (Frame::pageX, pageY: Y down).
// Nothing is guessed: a value that the drawing does not show is left out
// (null), and `notes` says why.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture.h"

namespace rorar::host {

enum class ChartKind { Bar, StackedBar, Line, XY, Pie, HLCO, Unknown };

// "bar", "stacked-bar", "line", "xy", "pie", "hlco", "unknown".
const char *ChartKindName(ChartKind kind);

struct ChartSeries {
  std::optional<std::string> name; // from the legend, or none
  // One for each category (for XY: each point), in the Y axis' numbers,
  // or none where the point is not drawn. A pie's are the slices' shares
  // of the whole, from 0 to 1.
  std::vector<std::optional<double>> values;
  std::vector<std::optional<double>> x; // XY only: each point's X
  uint32_t color = 0;                   // the pen or fill (0x00BBGGRR)
  std::string marker;                   // "square", "diamond", ... or ""
};

struct ChartData {
  ChartKind kind = ChartKind::Unknown;
  // Each a list of lines, top to bottom (the Y title's left to right).
  std::vector<std::string> title, xTitle, yTitle;
  // What the axis' numbers are multiplied by: 1000 for "(Thousands)".
  double yMultiplier = 1, xMultiplier = 1;
  // The X labels as written, one for each category; none where the chart
  // writes no label under a category (1-2-3 skips some when they crowd).
  std::vector<std::optional<std::string>> categories;
  std::vector<ChartSeries> series;
  // One drawing unit of the Y axis (and of the X axis for XY) in the axis'
  // numbers; none for a pie, whose resolution is in `notes`.
  std::optional<double> yResolution, xResolution;
  // The numbers of the axes' ends: the Y axis from its lowest to its
  // highest tick, the X axis of XY likewise.
  double yLow = 0, yHigh = 0, xLow = 0, xHigh = 0;
  std::vector<std::string> notes;
};

// The chart that `picture` draws; none, with the reason in `why` (a
// sentence without a capital or full stop), when it is not such a chart:
// no numbered axis and no pie, a hand-made drawing.
std::optional<ChartData> ReadChart(const Picture &picture, std::string *why);

// The number that an axis label shows ("1,250", "-3.5", "(40)", "$100",
// "12%", "1.5E+03"), or none when the text is no number.
std::optional<double> LabelNumber(const std::string &text);

// The multiplier that a scale text of 1-2-3 names ("(Thousands)" 1000,
// "(Millions)", "(Billions)", "(Trillions)", "(Hundreds)", "(Tenths)" 0.1,
// "(Hundredths)", "(Thousandths)", "(Millionths)"), or none.
std::optional<double> ScaleWords(const std::string &text);

} // namespace rorar::host
