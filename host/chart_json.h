// chart_json.h - a chart's data as `pictool data` writes it: JSON (one
// object on one line, schema "rorar-chart-data/1" of docs/chart-data.md)
// and CSV (a header row, then a row a point).
#pragma once

#include <string>

#include "chart_data.h"

namespace rorar::host {

constexpr const char *kChartSchema = "rorar-chart-data/1";

// `v` written with `decimals` digits after the point, as long as it takes
// (1E+300 has 301 digits before it).
std::string FixedPoint(double v, int decimals);

// A number as the data writes it: at most 12 decimals, no trailing zeros,
// no "-0".
std::string ChartNumber(double v);

// The object of `c`, with "file" first when `path` is not null and the
// description last.
std::string ChartJson(const ChartData &c, const std::string *path,
                      const std::string &description);

// A header row (the category, or X for XY; then each series' name, or
// "series N" for a series without one), then a row for each category or
// point, with an empty field where a value is null. Fields with a comma,
// a quote or a line break are quoted (RFC 4180); lines end with a line feed.
std::string ChartCsv(const ChartData &c);

} // namespace rorar::host
