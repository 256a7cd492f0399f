/*
 * Turns a ChartData into text, either one JSON object or a CSV table. Both writers pass chart
 * values through ChartNumber, so a value has the same digits in either form. A point that is not
 * drawn keeps its place, as null in JSON and as an empty cell in CSV, so values stay in step with
 * their categories. The JSON writer builds arrays and nested objects as finished text first and
 * then hands them to the outer object.
 */
#include "chart_json.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "json_writer.h"

namespace rorar::host {

namespace {

// The texts of the drawing model are UTF-8.
const TextDecoder &Utf8() { return TextDecoder::Utf8(); }

std::string Str(const std::string &s) { return JsonString(s, Utf8()); }

std::string Lines(const std::vector<std::string> &lines) {
  std::string out = "[";
  for (size_t i = 0; i < lines.size(); i++) {
    out += (i ? "," : "") + Str(lines[i]);
  }
  return out + "]";
}

std::string Numbers(const std::vector<std::optional<double>> &v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++) {
    out += (i ? "," : "") + (v[i] ? ChartNumber(*v[i]) : std::string("null"));
  }
  return out + "]";
}

// Quotes a CSV field only when it holds a comma, a quote or a line feed, and doubles the quotes
// inside: a"b becomes "a""b".
std::string Field(const std::string &s) {
  if (s.find_first_of(",\"\n") == std::string::npos) {
    return s;
  }
  std::string out = "\"";
  for (char c : s) {
    out += c == '"' ? "\"\"" : std::string(1, c);
  }
  return out + "\"";
}

// The index counts from 0 but the fallback name from 1, so an unnamed first series is "series 1".
std::string NameOf(const ChartData &c, size_t i) {
  const ChartSeries &s = c.series[i];
  return s.name ? *s.name : "series " + std::to_string(i + 1);
}

} // namespace

// Formats twice: the first call only measures, the second writes. The size + 1 leaves room for the
// terminator, which lands on the string's own closing null.
std::string FixedPoint(double v, int decimals) {
  std::string s(
      static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, v)),
      '\0');
  std::snprintf(s.data(), s.size() + 1, "%.*f", decimals, v);
  return s;
}

// Twelve decimals without an exponent, then trimmed: 2.5 gives "2.5". For 100 the zeros go only as
// far as the point, which is dropped next, leaving "100". A tiny negative such as -1e-13 rounds to
// "-0" and is written as "0".
std::string ChartNumber(double v) {
  // JSON has no infinity or NaN.
  if (!std::isfinite(v)) {
    return "null";
  }
  std::string s = FixedPoint(v, 12);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') {
    s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string ChartJson(const ChartData &c, const std::string *path,
                      const std::string &description) {
  JsonObject j(Utf8());
  j.str("schema", kChartSchema);
  if (path) {
    j.raw("file", Str(*path)); // a path read as UTF-8, as info --json does
  }
  j.str("kind", ChartKindName(c.kind));
  j.raw("title", Lines(c.title));
  j.raw("x_title", Lines(c.xTitle));
  j.raw("y_title", Lines(c.yTitle));
  j.raw("y_multiplier", ChartNumber(c.yMultiplier));
  j.raw("x_multiplier", ChartNumber(c.xMultiplier));
  std::string cats = "[";
  for (size_t i = 0; i < c.categories.size(); i++) {
    cats += (i ? "," : "") +
            (c.categories[i] ? Str(*c.categories[i]) : std::string("null"));
  }
  j.raw("categories", cats + "]");
  std::string series = "[";
  for (size_t i = 0; i < c.series.size(); i++) {
    const ChartSeries &s = c.series[i];
    JsonObject o(Utf8());
    if (s.name) {
      o.text("name", *s.name);
    } else {
      o.null("name");
    }
    o.raw("values", Numbers(s.values));
    if (c.kind == ChartKind::XY) {
      o.raw("x", Numbers(s.x));
    }
    char colour[16];
    // Red is in the low byte, so the bytes are taken from the bottom up: 0x00112233 becomes
    // "#332211".
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", s.color & 0xFF,
                  (s.color >> 8) & 0xFF, (s.color >> 16) & 0xFF);
    o.str("color", colour);
    if (!s.marker.empty()) {
      o.str("marker", s.marker);
    }
    series += (i ? "," : "") + o.done();
  }
  j.raw("series", series + "]");
  JsonObject res;
  // "y" is written even when there is no resolution, as null; "x" is left out instead.
  if (c.yResolution) {
    res.raw("y", ChartNumber(*c.yResolution));
  } else {
    res.null("y");
  }
  if (c.xResolution) {
    res.raw("x", ChartNumber(*c.xResolution));
  }
  j.raw("resolution", res.done());
  if (c.kind != ChartKind::Pie) {
    j.raw("y_range",
          "[" + ChartNumber(c.yLow) + "," + ChartNumber(c.yHigh) + "]");
  }
  if (c.kind == ChartKind::XY) {
    j.raw("x_range",
          "[" + ChartNumber(c.xLow) + "," + ChartNumber(c.xHigh) + "]");
  }
  j.raw("notes", Lines(c.notes));
  j.text("description", description);
  return j.done();
}

std::string ChartCsv(const ChartData &c) {
  const bool xy = c.kind == ChartKind::XY;
  std::string out = xy ? "X" : c.kind == ChartKind::Pie ? "slice" : "category";
  for (size_t i = 0; i < c.series.size(); i++) {
    out += "," + Field(NameOf(c, i));
  }
  out += "\n";
  auto cell = [](const std::optional<double> &v) {
    return v ? ChartNumber(*v) : std::string();
  };
  if (!xy) {
    // The longer of the label list and the longest series sets the row count: 3 labels and 5
    // values give 5 rows, the last two with an empty first cell.
    size_t rows = c.categories.size();
    for (const ChartSeries &s : c.series) {
      rows = std::max(rows, s.values.size());
    }
    for (size_t k = 0; k < rows; k++) {
      out += k < c.categories.size() && c.categories[k]
                 ? Field(*c.categories[k])
                 : std::string();
      for (const ChartSeries &s : c.series) {
        out += "," + (k < s.values.size() ? cell(s.values[k]) : std::string());
      }
      out += "\n";
    }
    return out;
  }
  // XY: one row for each X when the series share their X values, else a
  // row for each point with its series' column filled.
  bool shared = true;
  // Shared means equal lists in full: same length, same order, same gaps. With no series the loop
  // body never runs, so series[0] is not touched.
  for (const ChartSeries &s : c.series) {
    shared = shared && s.x == c.series[0].x;
  }
  for (size_t i = 0; i < c.series.size(); i++) {
    const ChartSeries &s = c.series[i];
    for (size_t k = 0; k < s.x.size(); k++) {
      out += cell(s.x[k]);
      for (size_t j = 0; j < c.series.size(); j++) {
        out += ",";
        // When X is not shared, each row fills only the column of its own series: series of 3 and
        // 2 points give 5 rows.
        if (shared || j == i) {
          out += k < c.series[j].values.size() ? cell(c.series[j].values[k])
                                               : std::string();
        }
      }
      out += "\n";
    }
    // The first pass has already filled every column, so another would repeat the same rows.
    if (shared) {
      break;
    }
  }
  return out;
}

} // namespace rorar::host
