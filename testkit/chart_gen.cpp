/*
 * Draws a chart of known values by sending moves, lines, polygons and texts to one PicBuilder,
 * whose bytes are the result. A pie gets just its titles and sectors; the other kinds go through
 * frame, titles, axes, data and legend in that order. Values reach the page through y(), xOf() and
 * categoryX(), which scale them onto the plot frame and round to whole units. The chart must
 * therefore have axis ranges and steps that are not zero.
 */
#include "chart_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "picbuild.h"

namespace rorar::test {

namespace {

// The plot frame, Y up.
constexpr int kLeft = 400, kRight = 3000, kBottom = 300, kTop = 2080;
constexpr double kPi = 3.14159265358979323846;

// Text modes: the angle in the high four bits, the alignment in the low.
constexpr uint8_t kCentreTop = 0x02, kRightMiddle = 0x03, kCentreBottom = 0x04,
                  kLeftMiddle = 0x01, kUpwards = 0x10;

using Points = std::vector<std::pair<int, int>>;

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The cosine and sine of `a`, from their series: the trigonometry of some
// C libraries for powerpc runs instructions that qemu's processors lack.
double Cos(double a) {
  // Brought within half a turn of zero, where the 20 terms summed below are ample.
  while (a > kPi) {
    a -= 2 * kPi;
  }
  while (a < -kPi) {
    a += 2 * kPi;
  }
  double term = 1, sum = 0;
  for (int k = 0; k < 40; k += 2) {
    sum += term;
    // From the term for a^k to the one for a^(k+2): 1, then -a²/2, then a⁴/24.
    term *= -a * a / ((k + 1) * (k + 2));
  }
  return sum;
}
double Sin(double a) { return Cos(a - kPi / 2); }

std::string Label(double v) {
  char buf[32];
  // A tick that should be zero can come out as a tiny remainder, such as 5.6e-17 from -0.3 + 3 *
  // 0.1; it is labelled 0.
  std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
  return buf;
}

class Drawer {
public:
  explicit Drawer(const GenChart &c) : c_(c) {}

  std::vector<uint8_t> draw() {
    if (c_.kind == GenChart::Pie) {
      titles(false);
      pie();
      return b_.end().take();
    }
    frame();
    titles(true);
    yAxis();
    if (c_.kind == GenChart::XY) {
      xAxis();
    } else {
      categories();
    }
    switch (c_.kind) {
    case GenChart::Bar:
    case GenChart::Stacked:
      bars();
      break;
    case GenChart::HLCO:
      hlco();
      break;
    default:
      lines();
    }
    legend();
    return b_.end().take();
  }

private:
  // With an axis from 0 to 100, the value 50 lands at 300 + 0.5 * 1780 = 1190.
  int y(double v) const {
    return Round(kBottom +
                 (v - c_.yLow) / (c_.yHigh - c_.yLow) * (kTop - kBottom));
  }
  // Where bars start: at zero, or at the nearer end of the axis when zero is off it. An axis from
  // 20 to 80 starts them at the frame's bottom, one from -50 to -10 at its top.
  int baseline() const { return y(std::clamp(0.0, c_.yLow, c_.yHigh)); }
  // The longest of the label list and the series, so a series with more values than labels still
  // gets its places.
  size_t count() const {
    size_t n = c_.categories.size();
    for (const GenSeries &s : c_.series) {
      n = std::max(n, s.values.size());
    }
    return n;
  }
  bool grouped() const { return c_.kind != GenChart::Line; }
  // Grouped kinds stand in the middle of equal slots, line charts run from edge to edge. Four
  // categories give a first bar centre of 400 + 325 = 725, but line points at 400, 1267, 2133 and
  // 3000. The max keeps a single line point from dividing by zero and puts it on the left edge.
  int categoryX(size_t i) const {
    double n = static_cast<double>(count());
    double k = static_cast<double>(i);
    return grouped()
               ? Round(kLeft + (k + 0.5) * (kRight - kLeft) / n)
               : Round(kLeft + k * (kRight - kLeft) / std::max(1.0, n - 1));
  }
  int xOf(double x) const {
    return Round(kLeft +
                 (x - c_.xLow) / (c_.xHigh - c_.xLow) * (kRight - kLeft));
  }

  void frame() {
    b_.color(0).move(kLeft, kTop).line(kRight, kTop).line(kRight, kBottom);
    b_.line(kLeft, kBottom).line(kLeft, kTop);
  }

  void titles(bool axes) {
    b_.color(0).textSize(140, 120).move(1600, 2310).text(kCentreTop, c_.title);
    b_.textSize(70, 60);
    if (!c_.subtitle.empty()) {
      b_.move(1600, 2110).text(kCentreBottom, c_.subtitle);
    }
    if (!c_.xTitle.empty()) {
      b_.move(1600, axes ? 120 : 160).text(kCentreTop, c_.xTitle);
    }
    if (!c_.xScale.empty()) {
      b_.move(1600, 60).text(kCentreTop, c_.xScale);
    }
    for (size_t i = 0; i < c_.yTitle.size(); i++) {
      // Each further line stands 60 units to the right; 1190 is halfway up the frame, (300 + 2080)
      // / 2.
      b_.move(static_cast<int>(60 * i), 1190)
          .text(kUpwards | kCentreTop, c_.yTitle[i]);
    }
  }

  void yAxis() {
    // Rounded, not truncated: 0.3 / 0.1 comes out just below 3 and would lose the last tick.
    const int steps = Round((c_.yHigh - c_.yLow) / c_.yStep);
    for (int k = 0; k <= steps; k++) {
      // Computed afresh from k, so that rounding errors do not add up along the axis.
      double v = c_.yLow + k * c_.yStep;
      b_.color(0).move(kLeft - 35, y(v)).line(kLeft, y(v));
      b_.move(kLeft - 70, y(v)).text(kRightMiddle, Label(v));
    }
    // A zero line is drawn only strictly inside the range; at either end it would fall on the
    // frame.
    if (c_.yLow < 0 && c_.yHigh > 0) {
      b_.move(kLeft, y(0)).line(kRight, y(0));
    }
  }

  void categories() {
    for (size_t i = 0; i < count(); i++) {
      b_.color(0).move(categoryX(i), kBottom).line(categoryX(i), kBottom - 30);
      if (i < c_.categories.size() && !c_.categories[i].empty()) {
        b_.move(categoryX(i), kBottom - 60).text(kCentreTop, c_.categories[i]);
      }
    }
  }

  void xAxis() {
    const int steps = Round((c_.xHigh - c_.xLow) / c_.xStep);
    for (int k = 0; k <= steps; k++) {
      double v = c_.xLow + k * c_.xStep;
      b_.color(0).move(xOf(v), kBottom).line(xOf(v), kBottom - 30);
      b_.move(xOf(v), kBottom - 60).text(kCentreTop, Label(v));
    }
  }

  // The corners follow the outline round from any two opposite ones, so y1 may lie below y0, as it
  // does for negative bars.
  static Points Rect(int x0, int y0, int x1, int y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  }

  void bars() {
    const size_t n = count(), m = c_.series.size();
    const double w =
        static_cast<double>(kRight - kLeft) / static_cast<double>(n);
    std::vector<double> up(n, 0), down(n, 0);
    for (size_t si = 0; si < m; si++) {
      const GenSeries &s = c_.series[si];
      b_.color(s.colour);
      for (size_t i = 0; i < s.values.size(); i++) {
        if (!s.values[i]) {
          continue;
        }
        double v = *s.values[i];
        int x0, x1, from, to;
        if (c_.kind == GenChart::Stacked) {
          x0 = Round(categoryX(i) - w * 0.3);
          x1 = Round(categoryX(i) + w * 0.3);
          // Positive and negative values pile up separately from zero: 30, -10 and 20 in one
          // category fill 0 to 30, 0 to -10 and 30 to 50.
          double &base = v >= 0 ? up[i] : down[i];
          from = y(base);
          to = y(base + v);
          base += v;
        } else {
          // The series share 70% of the slot, side by side about its centre. With 5 categories and
          // 2 series a slot is 520 wide and a bar 182, so the first category, centred on 660, has
          // bars from 478 to 660 and from 660 to 842.
          double bw = w * 0.7 / static_cast<double>(m);
          x0 = Round(categoryX(i) - bw * static_cast<double>(m) / 2 +
                     bw * static_cast<double>(si));
          x1 = Round(x0 + bw);
          from = baseline();
          to = y(v);
        }
        b_.polygon(Rect(x0, from, x1, to));
      }
    }
  }

  // Strokes the marker 15 units each way from its centre, closing outlines by a line back to their
  // first point. The pen does not end at the centre, so a caller must move before drawing on.
  void marker(Marker m, int x, int y0) {
    const int r = 15;
    switch (m) {
    case Marker::None:
      return;
    case Marker::Square:
      b_.move(x - r, y0 - r).line(x - r, y0 + r).line(x + r, y0 + r);
      b_.line(x + r, y0 - r).line(x - r, y0 - r);
      return;
    case Marker::Diamond:
      b_.move(x, y0 + r).line(x - r, y0).line(x, y0 - r).line(x + r, y0);
      b_.line(x, y0 + r);
      return;
    case Marker::Triangle:
      b_.move(x - r, y0 - r).line(x, y0 + r).line(x + r, y0 - r);
      b_.line(x - r, y0 - r);
      return;
    case Marker::Plus:
      b_.move(x - r, y0).line(x + r, y0).move(x, y0 - r).line(x, y0 + r);
      return;
    case Marker::Cross:
      b_.move(x - r, y0 - r).line(x + r, y0 + r).move(x - r, y0 + r);
      b_.line(x + r, y0 - r);
      return;
    }
  }

  void lines() {
    for (const GenSeries &s : c_.series) {
      b_.color(s.colour);
      // Valid only for a point that has a value, and on XY charts only where `x` has an entry too;
      // the loop tests the value before each call.
      auto at = [&](size_t i) {
        return std::pair<int, int>(c_.kind == GenChart::XY ? xOf(s.x[i])
                                                           : categoryX(i),
                                   y(*s.values[i]));
      };
      for (size_t i = 0; i < s.values.size(); i++) {
        if (!s.values[i]) {
          continue;
        }
        auto [px, py] = at(i);
        marker(s.marker, px, py);
        // Both ends need a value, so 10, none, 30 gives two markers with no line between them.
        if (s.lines && i + 1 < s.values.size() && s.values[i + 1]) {
          auto [qx, qy] = at(i + 1);
          b_.move(px, py).line(qx, qy);
        }
      }
    }
  }

  void hlco() {
    // Needs all four series in this order, each with a value at every index of `high`.
    const GenSeries &high = c_.series[0], &low = c_.series[1],
                    &close = c_.series[2], &open = c_.series[3];
    b_.color(high.colour);
    for (size_t i = 0; i < high.values.size(); i++) {
      int x = categoryX(i);
      b_.move(x, y(*low.values[i])).line(x, y(*high.values[i]));
      // The opening tick points left of the stem and the closing tick right, which tells the two
      // apart.
      b_.move(x - 20, y(*open.values[i])).line(x, y(*open.values[i]));
      b_.move(x, y(*close.values[i])).line(x + 20, y(*close.values[i]));
    }
  }

  void legend() {
    std::vector<const GenSeries *> named;
    for (const GenSeries &s : c_.series) {
      if (!s.name.empty() && c_.kind != GenChart::HLCO) {
        named.push_back(&s);
      }
    }
    for (size_t i = 0; i < named.size(); i++) {
      const GenSeries &s = *named[i];
      // The entries share 2600 units from 500 on: two names start at 500 and 1800.
      int x = Round(500 + static_cast<double>(i) * 2600.0 /
                              static_cast<double>(named.size()));
      b_.color(s.colour);
      if (c_.kind == GenChart::Bar || c_.kind == GenChart::Stacked) {
        b_.polygon(Rect(x, 0, x + 140, 60));
      } else if (s.marker != Marker::None) {
        marker(s.marker, x + 70, 30);
      } else {
        b_.move(x, 30).line(x + 140, 30);
      }
      b_.move(x + 210, 30).text(kLeftMiddle, s.name);
    }
  }

  void pie() {
    const GenSeries &s = c_.series[0];
    double total = 0;
    for (const auto &v : s.values) {
      // A missing value counts as zero; the total itself must not be zero, as each slice is
      // divided by it.
      total += v.value_or(0);
    }
    const int cx = 1600, cy = 1150, r = 750;
    double start = kPi / 2;
    for (size_t i = 0; i < s.values.size(); i++) {
      double span = s.values[i].value_or(0) / total * 2 * kPi;
      Points sector{{cx, cy}};
      // A full circle takes 120 steps, so a quarter slice has 30 of 3 degrees each. The minimum of
      // 2 keeps a very thin slice a polygon.
      int steps = std::max(2, Round(span / (2 * kPi) * 120));
      for (int k = 0; k <= steps; k++) {
        double a = start - span * k / steps; // clockwise from the top
        sector.push_back({cx + Round(r * Cos(a)), cy + Round(r * Sin(a))});
      }
      // Colours run from 1 to 14 and then start again, leaving out 0, which is black.
      b_.color(static_cast<int>(1 + i % 14)).polygon(sector, true);
      double mid = start - span / 2;
      int lx = cx + Round(1.12 * r * Cos(mid));
      int ly = cy + Round(1.12 * r * Sin(mid));
      if (i < c_.categories.size()) {
        b_.color(0).textSize(70, 60).move(lx, ly);
        // The text is anchored on the side facing the pie, so that it runs outwards from the
        // slice.
        b_.text(Cos(mid) >= 0 ? kLeftMiddle : kRightMiddle, c_.categories[i]);
      }
      start -= span;
    }
  }

  // Held by reference: the chart must outlive the Drawer.
  const GenChart &c_;
  PicBuilder b_;
};

} // namespace

std::vector<uint8_t> DrawChart(const GenChart &chart) {
  return Drawer(chart).draw();
}

} // namespace rorar::test
