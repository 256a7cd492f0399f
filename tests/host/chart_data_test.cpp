// The chart reading (host/chart_data.h) against charts drawn in 1-2-3's
// layout from known values (testkit/chart_gen.h), read through the loaded
// filter: every kind, negative values, axes that do not start at 0, scale
// words, six series, legends matched by colour and by marker; the
// refusals; the number and scale words of the labels; the writers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "chart_collector.h"
#include "chart_data.h"
#include "chart_gen.h"
#include "chart_json.h"
#include "chart_words.h"
#include "loaded.h"
#include "picbuild.h"
#include "svg.h"

namespace rorar::test {
namespace {

using host::ChartData;
using host::ChartKind;
using std::nullopt;

// Known values go out as a drawing and must come back as data: each Case holds a GenChart that is
// drawn, turned into a Picture and given to host::ReadChart, and the result is compared field by
// field with the GenChart. The multipliers and the kind are stated separately in the Case because
// the generator's chart holds only the scale words. The remaining tests skip the generated table
// and feed hand-built pictures, label texts or ChartData straight to the reader and the writers.
// They share no state, but the SVG test takes the first entry of Cases() by its index.
struct Case {
  const char *name;
  GenChart chart;
  ChartKind kind;
  double multiplier = 1, xMultiplier = 1;
};

// In the values, nullopt stands for a gap and must come back as a gap, not as 0. With lines false
// the series is drawn by its markers alone, so such a series needs a marker.
GenSeries S(std::string name, std::vector<std::optional<double>> v, int colour,
            Marker m = Marker::None, bool lines = true) {
  GenSeries s;
  s.name = std::move(name);
  s.values = std::move(v);
  s.colour = colour;
  s.marker = m;
  s.lines = lines;
  return s;
}

// The title is fixed because the parameterised test expects exactly "TITLE" from every case. The
// axis titles can be changed afterwards, since that test compares them with the chart's own
// fields, except that outside the pie the first X title line must stay "X TITLE".
GenChart Chart(GenChart::Kind kind, std::vector<std::string> cats, double low,
               double high, double step, std::vector<GenSeries> series) {
  GenChart c;
  c.kind = kind;
  c.title = "TITLE";
  c.xTitle = "X TITLE";
  c.yTitle = {"Y TITLE"};
  c.categories = std::move(cats);
  c.yLow = low;
  c.yHigh = high;
  c.yStep = step;
  c.series = std::move(series);
  return c;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Keep this entry first: DescribesTheChartInTheSvg draws Cases()[0] and expects a bar chart of 2
  // series.
  cases.push_back({"BarsWithNegatives",
                   Chart(GenChart::Bar, {"Q1", "Q2", "Q3", "Q4"}, -100, 300, 50,
                         {S("NORTH", {120, -80, 250, 0}, 1),
                          S("SOUTH", {-35.5, 10, 299, 42}, 2)}),
                   ChartKind::Bar});
  // The axis starts at 50, so a value must come from the axis' numbers and not from a bar's height
  // in proportion to the axis' end: 75 stands halfway up, not three quarters.
  cases.push_back({"BarsOnAnAxisFrom50",
                   Chart(GenChart::Bar, {"A", "B", "C"}, 50, 100, 10,
                         {S("", {60, 75, 95}, 4)}),
                   ChartKind::Bar});
  // The values expected are those of the single segments, not the running sums: in 1985 the FOOD
  // segment reaches from 100 to 180 and must be read as 80.
  GenChart stacked =
      Chart(GenChart::Stacked, {"1985", "1986", "1987"}, 0, 500, 100,
            {S("RENT", {100, 120, 140}, 1), S("FOOD", {80, 95, 110}, 2),
             S("FUN", {20, 60, 200}, 3)});
  // The second title line is the scale word that makes the multiplier 1000. The values themselves
  // stay in the axis' units, so RENT in 1985 is still expected as 100, not 100000.
  stacked.yTitle = {"DOLLARS", "(Thousands)"};
  cases.push_back({"StackedInThousands", stacked, ChartKind::StackedBar, 1000});
  cases.push_back(
      {"LinesWithMarkersAndAGap",
       Chart(GenChart::Line, {"JAN", "FEB", "MAR", "APR", "MAY"}, 0, 20, 2,
             {S("SALES", {2.5, 4, nullopt, 11, 19.5}, 1, Marker::Square),
              S("COSTS", {3, 3.5, 5, 6, 6.5}, 3, Marker::Diamond),
              S("PROFIT", {1, 0.5, 2, 5, 13}, 4, Marker::Triangle)}),
       ChartKind::Line});
  // Colours 1 to 6 tell the lines apart where they meet: all six have the value 30 in the last
  // category. The first runs 0, 5, 60, 30 and the sixth 50, 55, 10, 30.
  std::vector<GenSeries> six;
  for (int i = 0; i < 6; i++) {
    six.push_back(S("S" + std::to_string(i + 1),
                    {10.0 * i, 10.0 * i + 5, 60.0 - 10 * i, 30}, i + 1));
  }
  cases.push_back({"SixPlainLines",
                   Chart(GenChart::Line, {"A", "", "C", ""}, 0, 70, 10, six),
                   ChartKind::Line});
  // All three series have colour 0, so only the marker can tie a line to its legend entry.
  cases.push_back({"BlackLinesToldByMarker",
                   Chart(GenChart::Line, {"1", "2", "3"}, -5, 5, 1,
                         {S("UP", {-4, 0, 4.5}, 0, Marker::Plus),
                          S("DOWN", {4, 1, -3.25}, 0, Marker::Cross),
                          S("DOTS", {2, 2.5, 3}, 0, Marker::Square, false)}),
                   ChartKind::Line});
  // An XY chart has no categories; each series brings its own x list, which must be as long as its
  // values. The two lists differ in length (3 and 4) and share no point.
  GenChart xy =
      Chart(GenChart::XY, {}, 0, 1, 0.1,
            {S("FIT", {0.05, 0.5, 0.9}, 2, Marker::None),
             S("DATA", {0.1, 0.45, 0.7, 0.95}, 1, Marker::Square, false)});
  xy.xLow = 2;
  xy.xHigh = 12;
  xy.xStep = 2;
  xy.series[0].x = {2, 7, 12};
  xy.series[1].x = {2.5, 6.25, 9, 11.5};
  xy.xScale = "(Millions)";
  cases.push_back({"XYFromTwoInMillions", xy, ChartKind::XY, 1, 1e6});
  // The four series are high, low, close and open, in that order: MON is 105, 95, 100 and 97. They
  // have no names, so the test skips the name check for them.
  cases.push_back({"HighLowCloseOpen",
                   Chart(GenChart::HLCO, {"MON", "TUE", "WED"}, 90, 110, 5,
                         {S("", {105, 108, 101}, 1), S("", {95, 99, 92}, 1),
                          S("", {100, 107, 93}, 1), S("", {97, 100, 100}, 1)}),
                   ChartKind::HLCO});
  GenChart pie = Chart(GenChart::Pie, {"WEST", "EAST", "NORTH", "SOUTH"}, 0, 1,
                       1, {S("", {40, 30, 20, 10}, 1)});
  pie.xTitle.clear();
  pie.yTitle.clear();
  cases.push_back({"Pie", pie, ChartKind::Pie});
  return cases;
}

class ChartReading : public testing::TestWithParam<Case> {};

// The ASSERT checks on the chart, the sizes and has_value come before the code that dereferences
// or indexes what they guard; turning one into an EXPECT would let a wrong reading run past the
// end of a vector or into an empty optional.
TEST_P(ChartReading, GivesBackTheValuesDrawn) {
  const Case &k = GetParam();
  const GenChart &g = k.chart;
  std::string why;
  std::optional<ChartData> c = host::ReadChart(PictureFor(DrawChart(g)), &why);
  ASSERT_TRUE(c) << why;
  EXPECT_EQ(c->kind, k.kind);
  EXPECT_EQ(c->title, std::vector<std::string>{"TITLE"});
  EXPECT_EQ(c->yMultiplier, k.multiplier);
  if (k.kind != ChartKind::Pie) {
    EXPECT_EQ(c->yTitle, g.yTitle);
    std::vector<std::string> xTitle{"X TITLE"};
    if (!g.xScale.empty()) {
      xTitle.push_back(g.xScale);
    }
    EXPECT_EQ(c->xTitle, xTitle);
    EXPECT_EQ(c->xMultiplier, k.xMultiplier);
    EXPECT_DOUBLE_EQ(c->yLow, g.yLow);
    EXPECT_DOUBLE_EQ(c->yHigh, g.yHigh);
  }
  if (k.kind != ChartKind::XY) {
    ASSERT_EQ(c->categories.size(), g.series[0].values.size());
    // A blank label passes as nullopt or as an empty string, as with the second and fourth
    // categories of SixPlainLines.
    for (size_t i = 0; i < g.categories.size(); i++) {
      EXPECT_EQ(c->categories[i].value_or(""), g.categories[i]) << i;
    }
  }
  ASSERT_EQ(c->series.size(), g.series.size());
  // Needed for the pie alone, whose values come back as shares of the whole: WEST is 40 of 100, so
  // 0.4 is expected.
  double total = 0;
  for (const auto &v : g.series[0].values) {
    total += v.value_or(0);
  }
  for (size_t si = 0; si < g.series.size(); si++) {
    const GenSeries &want = g.series[si];
    const host::ChartSeries &got = c->series[si];
    SCOPED_TRACE("series " + std::to_string(si + 1));
    if (!want.name.empty()) {
      EXPECT_EQ(got.name.value_or("(none)"), want.name);
    }
    ASSERT_EQ(got.values.size(), want.values.size());
    for (size_t i = 0; i < want.values.size(); i++) {
      ASSERT_EQ(got.values[i].has_value(), want.values[i].has_value()) << i;
      if (!want.values[i]) {
        continue;
      }
      if (k.kind == ChartKind::Pie) {
        EXPECT_NEAR(*got.values[i], *want.values[i] / total, 0.001) << i;
      } else {
        // A drawing has whole coordinates, so a value is only as exact as the resolution that the
        // reader reports for the axis.
        EXPECT_NEAR(*got.values[i], *want.values[i], *c->yResolution) << i;
      }
      if (k.kind == ChartKind::XY) {
        EXPECT_NEAR(*got.x[i], want.x[i], *c->xResolution) << i;
      }
    }
  }
  // Every chart is told in words, beginning with its kind and title.
  EXPECT_NE(host::DescribeChart(*c).find("\"TITLE\""), std::string::npos);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(EveryKind, ChartReading, testing::ValuesIn(Cases()),
                         [](const auto &p) { return p.param.name; });

// What is no chart is told so, with the reason.
TEST(ChartReading, RefusesWhatIsNoChart) {
  PicBuilder text;
  text.textSize(70, 60).move(1600, 1200).text(0x02, "A note, not a chart");
  PicBuilder drawing; // lines by hand, and numbers that are no axis
  drawing.move(100, 100).line(900, 1500).line(2000, 300);
  drawing.move(500, 500).text(0x03, "12").move(500, 900).text(0x03, "7");
  PicBuilder uneven; // 1, 10, 100 evenly up the axis: not a linear scale
  PicBuilder empty;  // an axis with nothing plotted against it
  // Both pictures get the same frame and ticks, so each is refused for its one flaw. The ticks
  // stand at y = 300, 1190 and 2080, evenly from one edge of the frame to the other; the labels 0,
  // 10, 20 fit that spacing, while 1, 10, 100 do not.
  for (PicBuilder *b : {&uneven, &empty}) {
    b->move(400, 2080).line(3000, 2080).line(3000, 300).line(400, 300);
    b->line(400, 2080);
  }
  const char *logs[] = {"1", "10", "100"};
  for (int k = 0; k < 3; k++) {
    int y = 300 + k * 890;
    uneven.move(365, y).line(400, y).move(330, y).text(0x03, logs[k]);
    empty.move(365, y).line(400, y).move(330, y).text(0x03,
                                                      std::to_string(k * 10));
  }
  // Without this line the picture could also be refused for having nothing plotted.
  uneven.move(400, 300).line(3000, 1500); // a line that is plotted
  struct Refusal {
    std::vector<uint8_t> pic;
    const char *why;
  } refusals[] = {
      {text.end().take(), "no numbered Y axis"},
      {drawing.end().take(), "no numbered Y axis"},
      {uneven.end().take(), "the Y axis' numbers are not evenly spaced"},
      {empty.end().take(), "nothing is plotted against the numbered axis"},
  };
  for (const Refusal &r : refusals) {
    std::string why;
    EXPECT_FALSE(host::ReadChart(PictureFor(r.pic), &why));
    // Compares the beginning only; the reason may go on with details.
    EXPECT_EQ(why.rfind(r.why, 0), 0u) << why;
  }
  // A picture of more shapes than a chart draws is not kept for reading.
  host::ChartCollector many;
  host::Shape line;
  line.points = {{0, 0}, {1, 1}};
  // The bound is inclusive, so one shape more than kMaxShapes is added.
  for (size_t i = 0; i <= host::ChartCollector::kMaxShapes; i++) {
    many.shape(line);
  }
  std::string why;
  EXPECT_FALSE(many.chart(&why));
  EXPECT_NE(why.find("more than"), std::string::npos);
}

TEST(ChartReading, LabelNumbersAndScaleWords) {
  // A number in brackets is negative, and 12% is 12, not 0.12. Words after the number refuse the
  // label, as in "12 AM", and so does "inf", which strtod would accept.
  const std::pair<const char *, std::optional<double>> numbers[] = {
      {"350", 350},     {"     350 ", 350}, {"-3.5", -3.5},
      {"1,250", 1250},  {"(40)", -40},      {"$100", 100},
      {"12%", 12},      {"1.5E+03", 1500},  {"2.302585093", 2.302585093},
      {"LAB", nullopt}, {"", nullopt},      {"12 AM", nullopt},
      {"inf", nullopt}, {"()", nullopt},
  };
  for (const auto &[text, want] : numbers) {
    EXPECT_EQ(host::LabelNumber(text), want) << text;
  }
  EXPECT_EQ(host::ScaleWords(" (Thousands) "), 1000);
  EXPECT_EQ(host::ScaleWords("(MILLIONS)"), 1e6);
  EXPECT_EQ(host::ScaleWords("(Thousandths)"), 1e-3);
  // Without the brackets the word may be part of an ordinary title.
  EXPECT_EQ(host::ScaleWords("Thousands"), nullopt);
}

// The writers: nulls stay null, CSV fields are quoted where they must be,
// the description gives the values to the drawing's precision.
TEST(ChartReading, WritesJsonCsvAndWords) {
  ChartData c;
  c.kind = ChartKind::Line;
  c.title = {"COSTS, \"REAL\""};
  c.xTitle = {"YEAR"};
  c.yTitle = {"DOLLARS"};
  c.categories = {"1985", std::nullopt, "1987"};
  host::ChartSeries s;
  s.name = "A, B";
  s.values = {1.25, std::nullopt, 3.5};
  c.series = {s};
  c.yResolution = 0.05;
  c.yHigh = 4;
  // The second category has neither label nor value, yet keeps its row, a lone comma, so that the
  // rows still match the positions.
  EXPECT_EQ(host::ChartCsv(c), "category,\"A, B\"\n1985,1.25\n,\n1987,3.5\n");
  std::string json = host::ChartJson(c, nullptr, host::DescribeChart(c));
  EXPECT_NE(json.find("\"categories\":[\"1985\",null,\"1987\"]"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"values\":[1.25,null,3.5]"), std::string::npos);
  // The resolution of 0.05 gives two decimals here, so 3.5 becomes "3.50", though the CSV writes
  // it as 3.5. The gap still counts among the 3 values and is reported as not drawn.
  EXPECT_EQ(
      host::DescribeChart(c),
      "Line chart \"COSTS, \"REAL\"\": 1 series over 3 values of YEAR "
      "from 1985 to 1987; DOLLARS from 0.00 to 4.00. A, B rises from 1.25 "
      "to 3.50 (1 not drawn).");
}

// Numbers of any size come out whole: a chart of an axis in units of 1E+70
// (1-2-3 labels such an axis in its scientific format) or of 1E+300 gives
// its values back in the JSON, the CSV and the words, not the first digits
// that fit a small buffer.
TEST(ChartReading, WritesNumbersOfAnySize) {
  // The tolerance is relative, since the values run from 0.05 to 1.7e308 and no fixed one would
  // suit both.
  auto near = [](double got, double want) {
    return std::fabs(got - want) <= 1e-9 * std::fabs(want);
  };
  for (double v : {4e60, -2.5e59, 1.5e300, -1.7e308, 412.5, 0.05}) {
    std::string text = host::ChartNumber(v);
    char *end = nullptr;
    EXPECT_TRUE(near(std::strtod(text.c_str(), &end), v)) << v << ": " << text;
    EXPECT_EQ(*end, '\0') << text;
  }
  ChartData c;
  c.kind = ChartKind::Line;
  c.title = {"HUGE"};
  c.categories = {"A", "B"};
  host::ChartSeries s;
  s.name = "S";
  s.values = {1e70, 4e70};
  c.series = {s};
  c.yResolution = 1e68;
  c.yHigh = 5e70;
  std::string csv = host::ChartCsv(c);
  // The last comma stands before the last row's value, and strtod stops at the line end after it.
  size_t comma = csv.rfind(',');
  EXPECT_TRUE(near(std::strtod(csv.c_str() + comma + 1, nullptr), 4e70)) << csv;
  std::string words = host::DescribeChart(c);
  size_t from = words.find("S rises from ");
  ASSERT_NE(from, std::string::npos) << words;
  char *end = nullptr;
  // 13 is the length of "S rises from "; end then points at " to ", whose 4 characters are skipped
  // to reach the second number.
  EXPECT_TRUE(near(std::strtod(words.c_str() + from + 13, &end), 1e70))
      << words;
  ASSERT_EQ(std::string(end, 4), " to ") << words;
  EXPECT_TRUE(near(std::strtod(end + 4, nullptr), 4e70)) << words;
}

// The SVG of a chart carries its description as its <desc>; a picture
// that is no chart has none.
TEST(ChartReading, DescribesTheChartInTheSvg) {
  auto svgOf = [](const host::Picture &p) {
    host::StringSink out;
    host::SvgWriter svg(out);
    svg.begin(p.frame);
    for (const host::Shape &s : p.shapes) {
      svg.shape(s);
    }
    std::string error;
    EXPECT_TRUE(svg.finish(&error)) << error;
    return out.text;
  };
  host::Picture chart = PictureFor(DrawChart(Cases()[0].chart));
  std::string why;
  std::string words = host::DescribeChart(*host::ReadChart(chart, &why));
  std::string svg = svgOf(chart);
  EXPECT_NE(svg.find("<desc>Bar chart &quot;TITLE&quot;: 2 series"),
            std::string::npos)
      << svg.substr(svg.size() - 600);
  // The searched text is 15 characters long, so a first match at size - 15 means that the
  // description is the last element and that there is only one.
  EXPECT_EQ(svg.find("</desc>\n</svg>\n"), svg.size() - 15);
  PicBuilder note;
  note.textSize(70, 60).move(1600, 1200).text(0x02, "A note");
  EXPECT_EQ(svgOf(PictureFor(note.end().take())).find("<desc>"),
            std::string::npos);
}

} // namespace
} // namespace rorar::test
