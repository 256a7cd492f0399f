// chart_words.h - a chart told in words, for wherever a picture needs a
// text alternative (the SVG's <desc>, the PDF's subject, the web page's
// alternative text, `pictool info`): its kind and title, its axes with
// their ranges, and each series with its extremes.
#pragma once

#include <string>

#include "chart_data.h"

namespace rorar::host {

// One paragraph in UTF-8, e.g. 'Line chart "RETURNS": 2 series over 5
// values of INFLATION (%) from 2.000 to 10.000; RETURNS (%) from 0 to 19.
// ABOVE INFLATION rises from 2.08 to 6.39. TOTAL rises from 4.12 to 17.5.'
// The numbers are given to the precision that the drawing carries.
std::string DescribeChart(const ChartData &c);

// The title's lines in one line, " / " between them; empty without one.
std::string TitleLine(const ChartData &c);

} // namespace rorar::host
