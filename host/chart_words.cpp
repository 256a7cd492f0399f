/*
 * Builds the English paragraph for a chart from its kind, titles, axis ranges and series.
 * DescribeChart picks one of three layouts: a pie lists its slices, an XY chart gives each series'
 * point count and span, and the remaining kinds give the category labels and then let Course tell
 * each series. Values and axis ends go through Num, so one resolution per axis fixes the decimals
 * on both. Nothing is kept between calls; the helpers return pieces that carry their own leading
 * space or colon, and the caller appends them as they are.
 */
#include "chart_words.h"

#include "chart_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rorar::host {

namespace {

// The separator depends on `out` being empty, not on the position, so empty lines at the start
// leave no leading space.
std::string Joined(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &l : lines) {
    out += (out.empty() ? "" : " ") + l;
  }
  return out;
}

// `v` to the decimals that `resolution` tells.
std::string Num(double v, std::optional<double> resolution) {
  // Two decimals serve when no positive resolution is known; the test for a positive value also
  // keeps zero away from the logarithm.
  int d = 2;
  if (resolution && *resolution > 0) {
    // Rounds up to the decimals that can show one step: 0.05 gives 1.3 and so 2 decimals, while 10
    // gives -1, which the clamp raises to 0.
    d = std::clamp(static_cast<int>(std::ceil(-std::log10(*resolution))), 0, 9);
  }
  std::string s = FixedPoint(v, d);
  // A small negative such as -0.001 can round to "-0.00"; the sign goes when nothing but zeros is
  // left, while "-0.01" keeps it.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
    s.erase(0, 1);
  }
  return s;
}

const char *KindWords(ChartKind k) {
  switch (k) {
  case ChartKind::Bar:
    return "Bar chart";
  case ChartKind::StackedBar:
    return "Stacked bar chart";
  case ChartKind::Line:
    return "Line chart";
  case ChartKind::XY:
    return "XY chart";
  case ChartKind::Pie:
    return "Pie chart";
  case ChartKind::HLCO:
    return "High-low-close-open chart";
  case ChartKind::Unknown:
    break;
  }
  return "Chart";
}

std::string SeriesName(const ChartData &c, size_t i) {
  const ChartSeries &s = c.series[i];
  return s.name && !s.name->empty() ? *s.name
                                    : "series " + std::to_string(i + 1);
}

// A label that is null or past the end becomes a number counted from 1, so index 2 reads "category
// 3". A label that is present but empty stays empty, unlike a series name.
std::string Category(const ChartData &c, size_t k) {
  return k < c.categories.size() && c.categories[k]
             ? *c.categories[k]
             : "category " + std::to_string(k + 1);
}

// How one series goes: its first and last values, and its extremes when
// it does not simply rise or fall.
std::string Course(const ChartData &c, const ChartSeries &s, bool bars) {
  // Indexes of the values present; the steps below compare neighbours in this list, so a gap does
  // not break a rise or a fall.
  std::vector<size_t> at;
  for (size_t k = 0; k < s.values.size(); k++) {
    if (s.values[k]) {
      at.push_back(k);
    }
  }
  if (at.empty()) {
    return " draws no value";
  }
  auto v = [&](size_t k) { return *s.values[k]; };
  auto n = [&](size_t k) { return Num(v(k), c.yResolution); };
  std::string out;
  // Up to six bars are listed in full, as in ": Jan 5, Feb 7"; more bars, and lines of any length,
  // are summed up.
  if (bars && at.size() <= 6) {
    for (size_t i = 0; i < at.size(); i++) {
      out += (i ? ", " : ": ") + Category(c, at[i]) + " " + n(at[i]);
    }
  } else {
    out = " ";
    // Both flags hold until a step goes against them, and equal neighbours go against neither: 3,
    // 3, 5 leaves only `up`. The strict comparisons for `lo` and `hi` keep the earliest of equal
    // extremes.
    bool up = true, down = true;
    size_t lo = at[0], hi = at[0];
    for (size_t i = 1; i < at.size(); i++) {
      up = up && v(at[i]) >= v(at[i - 1]);
      down = down && v(at[i]) <= v(at[i - 1]);
      lo = v(at[i]) < v(lo) ? at[i] : lo;
      hi = v(at[i]) > v(hi) ? at[i] : hi;
    }
    const size_t first = at.front(), last = at.back();
    // Tested before `up` alone, since a flat series, or one with a single value, leaves both flags
    // set.
    if (up && down) {
      out += "stays at " + n(first);
    } else if (up) {
      out += "rises from " + n(first) + " to " + n(last);
    } else if (down) {
      out += "falls from " + n(first) + " to " + n(last);
    } else if (bars) {
      out += "ranges from " + n(lo) + " (" + Category(c, lo) + ") to " + n(hi) +
             " (" + Category(c, hi) + ")";
    } else {
      out += "goes from " + n(first) + " to " + n(last) + ", highest " + n(hi) +
             " at " + Category(c, hi) + ", lowest " + n(lo) + " at " +
             Category(c, lo);
    }
  }
  size_t missing = s.values.size() - at.size();
  if (missing > 0) {
    out += " (" + std::to_string(missing) + " not drawn)";
  }
  return out;
}

std::string Axis(const std::vector<std::string> &title, double low, double high,
                 std::optional<double> resolution) {
  std::string t = Joined(title);
  return (t.empty() ? std::string("values") : t) + " from " +
         Num(low, resolution) + " to " + Num(high, resolution);
}

} // namespace

std::string TitleLine(const ChartData &c) {
  std::string out;
  for (const std::string &l : c.title) {
    out += (out.empty() ? "" : " / ") + l;
  }
  return out;
}

std::string DescribeChart(const ChartData &c) {
  std::string out = KindWords(c.kind);
  std::string title = TitleLine(c);
  if (!title.empty()) {
    out += " \"" + title + "\"";
  }
  out += ": ";
  const size_t ns = c.series.size();
  if (c.kind == ChartKind::Pie) {
    // A pie is told from its first series alone, so it must have one.
    const ChartSeries &s = c.series[0];
    out += std::to_string(s.values.size()) + " slices";
    for (size_t k = 0; k < s.values.size(); k++) {
      // Slice values are fractions of the whole: 0.253 becomes "25.3%", the 0.1 asking Num for one
      // decimal.
      out += (k ? ", " : ": ") + Category(c, k) + " " +
             (s.values[k] ? Num(*s.values[k] * 100, 0.1) + "%" : "?");
    }
    return out + ".";
  }
  std::string seriesCount = std::to_string(ns) + " series";
  if (c.kind == ChartKind::XY) {
    out += seriesCount + " of points; " +
           Axis(c.xTitle, c.xLow, c.xHigh, c.xResolution) + " across, " +
           Axis(c.yTitle, c.yLow, c.yHigh, c.yResolution) + " up.";
    for (size_t i = 0; i < ns; i++) {
      const ChartSeries &s = c.series[i];
      out += " " + SeriesName(c, i) + ": " + std::to_string(s.values.size()) +
             " points";
      std::vector<std::pair<double, double>> pts;
      // A point needs both coordinates to count towards the span, though the count written above
      // includes the incomplete ones.
      for (size_t k = 0; k < s.values.size() && k < s.x.size(); k++) {
        if (s.values[k] && s.x[k]) {
          pts.push_back({*s.x[k], *s.values[k]});
        }
      }
      // With no points, minmax_element would return the end iterator, which must not be
      // dereferenced.
      if (!pts.empty()) {
        auto [xl, xh] = std::minmax_element(
            pts.begin(), pts.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        auto [yl, yh] = std::minmax_element(
            pts.begin(), pts.end(),
            [](const auto &a, const auto &b) { return a.second < b.second; });
        out += ", X from " + Num(xl->first, c.xResolution) + " to " +
               Num(xh->first, c.xResolution) + ", Y from " +
               Num(yl->second, c.yResolution) + " to " +
               Num(yh->second, c.yResolution);
      }
      out += ".";
    }
    return out;
  }
  const size_t n = c.categories.size();
  out += seriesCount + " over " + std::to_string(n) +
         (c.xTitle.empty() ? " categories" : " values of " + Joined(c.xTitle));
  std::optional<std::string> first, last;
  for (size_t k = 0; k < n; k++) {
    if (c.categories[k]) {
      last = c.categories[k];
      // `first` keeps the earliest label found while `last` is overwritten each time, so null
      // labels at either end are passed over.
      first = first ? first : c.categories[k];
    }
  }
  if (first && last && *first != *last) {
    // When the first or last category has no label, the labels do not
    // span the axis: say so rather than name ends that are not written.
    const bool ends = n > 0 && c.categories.front() && c.categories.back();
    out += (ends ? " from " : ", labelled from ") + *first + " to " + *last;
  }
  out += "; " + Axis(c.yTitle, c.yLow, c.yHigh, c.yResolution) + ".";
  const bool bars = c.kind == ChartKind::Bar || c.kind == ChartKind::StackedBar;
  for (size_t i = 0; i < ns; i++) {
    out += " " + SeriesName(c, i) + Course(c, c.series[i], bars) + ".";
  }
  return out;
}

} // namespace rorar::host
