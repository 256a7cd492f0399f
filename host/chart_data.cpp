/*
 * Rebuilds a chart's numbers and names from nothing but its drawn lines, polygons and texts.
 * Reader's constructor sorts the shapes into three lists in page coordinates; read() then looks
 * for a numbered Y axis, which fixes the value scale and the plot's box. With an axis the shapes
 * are tried as bars, then as high-low sticks, then as lines or XY points; without one they are
 * tried as a pie. The searches share the taken_ flags, so their order decides what a text means:
 * axis number, legend name, category label, and what is left over, title.
 */
#include "chart_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

namespace rorar::host {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The one colour furniture() accepts for the frame, the grid and ticks, so that a coloured series
// running along the frame still counts as data.
constexpr uint32_t kBlack = 0;

// A point in page units with y growing downwards; page() makes it from the picture's own
// coordinates.
struct P {
  double x = 0, y = 0;
};

// The angle of (x, y) from the X axis, in (-pi, pi], as atan2 gives it,
// worked out here: some C libraries' trigonometry switches the rounding
// mode with instructions that not every processor (or emulator) of their
// family has.
double Angle(double y, double x) {
  // Without this the ratio below would be 0 / 0.
  if (x == 0 && y == 0) {
    return 0;
  }
  // The angle is worked out for the smaller side over the larger, and the lines after the sum undo
  // that folding. For x = -1, y = 2 the ratio is 0.5 and its arc tangent 0.4636; the swap makes it
  // pi/2 - 0.4636 = 1.1071, the mirror pi - 1.1071 = 2.0344.
  const double ax = std::fabs(x), ay = std::fabs(y);
  double t = std::min(ax, ay) / std::max(ax, ay); // 0 to 1
  // atan(t) = pi/6 + atan((t sqrt3 - 1) / (sqrt3 + t)), to keep the series
  // short: |u| stays below tan(pi/12).
  constexpr double kSqrt3 = 1.7320508075688772935;
  double base = 0;
  // The threshold is tan(pi/12). The largest ratio, 1, becomes 0.7320508 / 2.7320508 = 0.26795, so
  // the reduced value stays within the same bound.
  if (t > 0.2679491924311227) {
    t = (t * kSqrt3 - 1) / (kSqrt3 + t);
    base = kPi / 6;
  }
  double t2 = t * t, term = t, sum = 0;
  // Fifteen terms, k = 1 to 29. The first one left out is below 0.268^31 / 31, about 1e-19, less
  // than a double can show beside the sum.
  for (int k = 1; k < 30; k += 2) {
    sum += term / k;
    term *= -t2;
  }
  double a = base + sum;
  // The swap of the sides is undone before the mirroring in the Y axis; the other way round the
  // angle would land in the wrong quadrant.
  if (ay > ax) {
    a = kPi / 2 - a;
  }
  if (x < 0) {
    a = kPi - a;
  }
  return y < 0 ? -a : a;
}

// `a` brought into (-pi, pi].
double Turned(double a) {
  // Needed where two angles are subtracted across the cut at pi: from 3.0 to -3.0 the plain
  // difference is -6.0, the turn really made 0.283. The difference of two results of Angle needs
  // one step at most.
  while (a > kPi) {
    a -= 2 * kPi;
  }
  while (a <= -kPi) {
    a += 2 * kPi;
  }
  return a;
}

// Compares the axes one by one, so the reach is a square and its border counts: (0, 0) and (1.5,
// 1.5) are near by default.
bool Near(const P &a, const P &b, double d = 1.5) {
  return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d;
}

struct Box {
  double l = 0, t = 0, r = 0, b = 0; // page: t < b
  double cx() const { return (l + r) / 2; }
  double cy() const { return (t + b) / 2; }
  double w() const { return r - l; }
  double h() const { return b - t; }
  // The border belongs to the box, and `slack` widens it on all four sides.
  bool holds(const P &p, double slack) const {
    return p.x >= l - slack && p.x <= r + slack && p.y >= t - slack &&
           p.y <= b + slack;
  }
};

// Needs at least one point, as the first one seeds the box; the callers pass two or more.
Box BoxOf(const std::vector<P> &pts) {
  Box box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const P &p : pts) {
    box.l = std::min(box.l, p.x);
    box.r = std::max(box.r, p.x);
    box.t = std::min(box.t, p.y);
    box.b = std::max(box.b, p.y);
  }
  return box;
}

// One straight line of the picture. A line shorter than half a unit is horizontal and vertical at
// once, so callers that care test the length too.
struct Seg {
  P a, b;
  uint32_t color = 0;
  size_t order = 0;
  double length() const { return std::hypot(b.x - a.x, b.y - a.y); }
  bool horizontal() const { return std::fabs(a.y - b.y) < 0.5; }
  bool vertical() const { return std::fabs(a.x - b.x) < 0.5; }
};

// A filled figure: a bar, a pie slice or a legend swatch, told apart later by place and form. The
// fill is what ties it to a series or a legend entry.
struct Poly {
  std::vector<P> pts;
  uint32_t fill = 0, pen = 0;
  size_t order = 0;
  Box box;
  bool rect = false; // an axis-aligned rectangle
};

// A text with its estimated extent. `left` and `right` run along the reading direction, so for a
// turned text just their difference, its length, has a meaning on the page, and box() uses no more
// than that.
struct Txt {
  std::string text; // trimmed
  double cx = 0, cy = 0, size = 0;
  double left = 0, right = 0;
  bool upright = true;  // read from left to right
  bool turned = false;  // read upwards or downwards
  bool centred = false; // about its point
  uint32_t color = 0;
  size_t order = 0;
  Box box() const {
    return turned ? Box{cx - size / 2, cy - (right - left) / 2, cx + size / 2,
                        cy + (right - left) / 2}
                  : Box{left, cy - size / 2, right, cy + size / 2};
  }
};

// Strips spaces alone, no tabs. A text of nothing but spaces comes back empty, which makes addText
// drop it.
std::string Trim(const std::string &s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) {
    return {};
  }
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Counts UTF-8 characters by skipping the continuation bytes, those of the form 10xxxxxx: a letter
// stored as C3 A9 counts once.
size_t Characters(const std::string &s) {
  size_t n = 0;
  for (unsigned char c : s) {
    n += (c & 0xC0) != 0x80;
  }
  return n;
}

// A marker: a small closed figure or cross drawn at a point.
struct Marker {
  P at;
  uint32_t color = 0;
  std::string shape;
  size_t order = 0;
  Box box;
};

// It also limits the open and close ticks in readHlco, and half of it is the slack with which
// readAxisChart sorts segments into the plot.
constexpr double kMarkerMax = 64; // a marker's largest side

// Splits `segs` (drawing order) into markers and the rest.
void FindMarkers(const std::vector<Seg> &segs, std::vector<Marker> *markers,
                 std::vector<Seg> *rest) {
  // One greedy pass: at each segment the closed figures are tried from three sides up, then a
  // cross, and failing both the segment goes to `rest`. So each segment ends up in one place, and
  // `rest` keeps the drawing order.
  size_t i = 0;
  while (i < segs.size()) {
    bool found = false;
    // A closed figure of 3 to 8 joined segments of one colour.
    for (size_t k = 3; k <= 8 && i + k <= segs.size() && !found; k++) {
      bool joined = true;
      std::vector<P> pts{segs[i].a};
      for (size_t j = i; j < i + k && joined; j++) {
        // The test j == i comes first because the first side has no predecessor to join; segs[j -
        // 1] would belong to another figure, or lie before the list.
        joined = segs[j].color == segs[i].color && segs[j].length() > 0 &&
                 (j == i || Near(segs[j].a, segs[j - 1].b, 0.5));
        pts.push_back(segs[j].b);
      }
      // The last side must come back to the start. A square fails this at three sides and passes
      // at four, which is why trying the small counts first does not misname it.
      if (!joined || !Near(segs[i + k - 1].b, segs[i].a, 0.5)) {
        continue;
      }
      Box box = BoxOf(pts);
      // The lower bound of 2 units turns away flat figures, such as a line traced forth and back.
      if (box.w() > kMarkerMax || box.h() > kMarkerMax || box.w() < 2 ||
          box.h() < 2) {
        continue;
      }
      bool square = true;
      for (size_t j = i; j < i + k; j++) {
        square = square && (segs[j].horizontal() || segs[j].vertical());
      }
      std::string shape = k == 3   ? "triangle"
                          : k == 4 ? (square ? "square" : "diamond")
                                   : "polygon";
      if (k == 3) {
        // Pointing down: two corners on the top edge, the lone one below.
        int top = 0;
        // `pts` holds four points here, the last a repeat of the first, so the corners are the
        // first three. Page Y grows downwards: (0, 0), (10, 0), (5, 8) has two corners at box.t
        // and points down.
        for (size_t j = 0; j < 3; j++) {
          top += std::fabs(pts[j].y - box.t) < 0.5;
        }
        if (top == 2) {
          shape = "triangle-down";
        }
      }
      markers->push_back(
          {{box.cx(), box.cy()}, segs[i].color, shape, segs[i].order, box});
      i += k;
      // This ends the loop over k before the moved `i` is used for another figure.
      found = true;
    }
    // A cross: two short segments of one colour through one middle.
    if (!found && i + 1 < segs.size() && segs[i].color == segs[i + 1].color &&
        segs[i].length() <= kMarkerMax && segs[i + 1].length() <= kMarkerMax &&
        segs[i].length() > 2 &&
        Near(
            P{(segs[i].a.x + segs[i].b.x) / 2, (segs[i].a.y + segs[i].b.y) / 2},
            P{(segs[i + 1].a.x + segs[i + 1].b.x) / 2,
              (segs[i + 1].a.y + segs[i + 1].b.y) / 2},
            1) &&
        !Near(segs[i].b, segs[i + 1].a, 0.5) &&
        !Near(segs[i].a, segs[i + 1].a, 0.5)) {
      // The last two conditions above refuse a line drawn twice: (0, 0)-(10, 0) followed by (10,
      // 0)-(0, 0) shares its middle with itself, but the second starts where the first ends.
      std::vector<P> pts{segs[i].a, segs[i].b, segs[i + 1].a, segs[i + 1].b};
      Box box = BoxOf(pts);
      bool upright = (segs[i].horizontal() || segs[i].vertical()) &&
                     (segs[i + 1].horizontal() || segs[i + 1].vertical());
      markers->push_back({{box.cx(), box.cy()},
                          segs[i].color,
                          upright ? "plus" : "cross",
                          segs[i].order,
                          box});
      i += 2;
      found = true;
    }
    if (!found) {
      rest->push_back(segs[i]);
      i++;
    }
  }
}

// A straight fit value = a + b * position through (position, value) pairs,
// when every pair is within `slack` drawing units of it.
struct Fit {
  // `b` is the value of one drawing unit. position() divides by it, so it must not be 0; FitLine
  // returns no such fit.
  double a = 0, b = 0;
  double at(double pos) const { return a + b * pos; }
  double position(double value) const { return (value - a) / b; }
};

// A least squares line, checked against each pair afterwards. The slack is measured in position
// and not in value, so one tolerance suits any scale. The pairs (100, 50) and (200, 0) give b =
// -2500 / 5000 = -0.5 and a = 25 + 0.5 * 150 = 100.
std::optional<Fit> FitLine(const std::vector<std::pair<double, double>> &pv,
                           double slack) {
  if (pv.size() < 2) {
    return std::nullopt;
  }
  double n = static_cast<double>(pv.size()), sp = 0, sv = 0;
  for (const auto &[p, v] : pv) {
    sp += p;
    sv += v;
  }
  double mp = sp / n, mv = sv / n, spp = 0, spv = 0;
  for (const auto &[p, v] : pv) {
    spp += (p - mp) * (p - mp);
    spv += (p - mp) * (v - mv);
  }
  // All pairs at one position leave no slope to compute, and a flat line could not be turned back
  // into positions.
  if (spp <= 0 || spv == 0) {
    return std::nullopt;
  }
  Fit f;
  f.b = spv / spp;
  f.a = mv - f.b * mp;
  for (const auto &[p, v] : pv) {
    if (std::fabs(f.position(v) - p) > slack) {
      return std::nullopt;
    }
  }
  return f;
}

// Rounds to the decimals that one drawing unit of `resolution` can tell,
// and one more.
double Rounded(double v, double resolution) {
  // A resolution of 0.05 has -log10 = 1.3, rounded up to 2, plus one: three decimals. A resolution
  // of 20 gives -1 + 1 = 0, whole numbers. Without a positive resolution six decimals are kept.
  int d = resolution > 0
              ? std::max(
                    0, static_cast<int>(std::ceil(-std::log10(resolution))) + 1)
              : 6;
  d = std::min(d, 12);
  double m = std::pow(10.0, d);
  double r = std::round(v * m) / m;
  return r == 0 ? 0 : r; // no -0
}

// A series or category by its name, else by its number: "series 2".
std::string Quoted(const std::optional<std::string> &s, size_t index,
                   const char *what = "series") {
  // An empty name counts as no name; the index starts at 0, the number told at 1.
  return s && !s->empty() ? "\"" + *s + "\""
                          : std::string(what) + " " + std::to_string(index + 1);
}

// Reads one picture once: the constructor copies what it needs, and read() lets legend_ and
// inside_ grow without clearing them, so a second read() on the same Reader would start from
// leftovers.
class Reader {
public:
  explicit Reader(const Picture &p) : frame_(p.frame) {
    size_t order = 0;
    for (const Shape &s : p.shapes) {
      // Counted for shapes of any kind, so that the order numbers of lines, polygons and texts can
      // be compared with each other.
      order++;
      if (s.kind == Shape::Line && s.points.size() == 2) {
        segs_.push_back({page(s.points[0]), page(s.points[1]), s.pen, order});
      } else if (s.kind == Shape::Polygon && s.points.size() >= 3) {
        Poly poly;
        for (const Point &q : s.points) {
          poly.pts.push_back(page(q));
        }
        // A closing corner that repeats the first adds nothing.
        if (poly.pts.size() > 3 &&
            Near(poly.pts.front(), poly.pts.back(), 0.5)) {
          poly.pts.pop_back();
        }
        poly.fill = s.brush;
        poly.pen = s.pen;
        poly.order = order;
        poly.box = BoxOf(poly.pts);
        // A rectangle given with five points has four by now. The width must be positive but the
        // height may be 0, so a bar of no height still qualifies.
        poly.rect = poly.pts.size() == 4 && poly.box.w() > 0;
        for (size_t i = 0; poly.rect && i < 4; i++) {
          // The remainder brings in the closing side from the last corner to the first.
          const P &u = poly.pts[i], &v = poly.pts[(i + 1) % 4];
          poly.rect = std::fabs(u.x - v.x) < 0.5 || std::fabs(u.y - v.y) < 0.5;
        }
        polys_.push_back(std::move(poly));
      } else if (s.kind == Shape::Text) {
        addText(s, order);
      }
    }
  }

  std::optional<ChartData> read(std::string *why) {
    // Runs parallel to texts_ and must be sized before findYAxis, which marks the numbers it uses.
    taken_.assign(texts_.size(), false);
    if (findYAxis()) {
      // A numbered axis settles the matter: if nothing is plotted against it, the answer is none
      // and no pie is tried.
      return readAxisChart(why);
    }
    std::optional<ChartData> pie = readPie();
    if (pie) {
      return pie;
    }
    *why = yWhy_.empty() ? "no numbered axis and no pie slices" : yWhy_;
    return std::nullopt;
  }

private:
  P page(const Point &q) const {
    return {frame_.pageX(q.x), frame_.pageY(q.y)};
  }

  void addText(const Shape &s, size_t order) {
    Txt t;
    t.text = Trim(s.text);
    // Blank texts would otherwise turn up as empty titles or labels.
    if (t.text.empty()) {
      return;
    }
    // The size must be positive, since most distances for texts below are multiples of it; at 0
    // they would match almost nothing.
    t.size = s.size > 0 ? s.size : 60;
    t.centred = s.halign == HAlign::Centre;
    t.color = s.pen;
    t.order = order;
    double px = frame_.pageX(s.at.x), py = frame_.pageY(s.at.y);
    // Brings a turn of -90 to 270, so that the comparisons below meet one form of each direction.
    double turn = std::fmod(frame_.pageTurn(s.angle) + 360.0, 360.0);
    // The advance is not known without the font; half the height a
    // character is near enough to tell the bands of a chart apart.
    double w = 0.5 * t.size * static_cast<double>(Characters(s.text));
    // From the text's point to its start, along the reading direction; `across` leads to the
    // middle of its height. Four characters of size 60 make w = 120, so a right-aligned text runs
    // from px - 120 to px.
    double along0 = s.halign == HAlign::Left    ? 0
                    : s.halign == HAlign::Right ? -w
                                                : -w / 2;
    double across = s.valign == VAlign::Top ? t.size / 2 : -t.size / 2;
    if (std::fabs(turn - 270) < 1) { // reads upwards
      t.turned = true;
      t.cx = px + across;
      // Reading upwards, the text moves towards smaller y: left-aligned at py = 500 with w = 120,
      // its middle is at 440.
      t.cy = py - (along0 + w / 2);
      t.left = px + along0; // along the text
      t.right = t.left + w;
    } else if (std::fabs(turn - 90) < 1) { // reads downwards
      t.turned = true;
      t.cx = px - across;
      t.cy = py + along0 + w / 2;
      t.left = px + along0;
      t.right = t.left + w;
    } else {
      // A slanted text is neither upright nor turned. The searches for axis numbers, legend,
      // categories and titles pass it over, but readPie may still take it for a slice's label.
      t.upright = std::fabs(turn) < 1;
      t.left = px + along0;
      t.right = t.left + w;
      t.cx = t.left + w / 2;
      t.cy = py + across;
    }
    texts_.push_back(std::move(t));
  }

  // --- The Y axis and the plot ---

  bool findYAxis() {
    // Ticks: short horizontal lines with a number ending just left of them.
    std::map<long, std::vector<std::pair<double, double>>> byAxis;
    std::map<long, std::vector<size_t>> labelsOf;
    // A tick and a grid line often stand at one height beside the same number; counted twice, that
    // number would give its axis a false lead.
    std::set<std::pair<long, size_t>> seen; // (axis, text) taken
    // The numbers among the texts, by height on the page.
    struct Number {
      double cy;
      size_t text;
      double value;
      // Lets lower_bound search the sorted numbers by a bare height.
      bool operator<(double y) const { return cy < y; }
    };
    std::vector<Number> numbers;
    // The window of the search follows the tallest number, so that none is missed; the loop then
    // tests each candidate by its own size.
    double tallest = 0;
    for (size_t i = 0; i < texts_.size(); i++) {
      if (!texts_[i].upright) {
        continue;
      }
      if (std::optional<double> v = LabelNumber(texts_[i].text)) {
        numbers.push_back({texts_[i].cy, i, *v});
        tallest = std::max(tallest, texts_[i].size);
      }
    }
    std::sort(numbers.begin(), numbers.end(),
              [](const Number &a, const Number &b) { return a.cy < b.cy; });
    for (const Seg &s : segs_) {
      if (!s.horizontal() || s.length() < 5) {
        continue;
      }
      // A tick reaches out left of the axis; a grid line leaves it to the
      // right.
      const bool tick = s.length() <= 90;
      double x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
      // The rounded X is the key that gathers lines of one axis: a tick from 180 to 200 and a grid
      // line from 200 to 900 both vote for 200.
      const long axis = std::lround(tick ? x1 : x0);
      // The numbers level with it (a few: labels do not pile up).
      auto n = std::lower_bound(numbers.begin(), numbers.end(),
                                s.a.y - tallest * 0.6);
      for (int tries = 0;
           n != numbers.end() && tries < 64 && n->cy <= s.a.y + tallest * 0.6;
           ++n, ++tries) {
        const Txt &t = texts_[n->text];
        // The number must be level with the line and end between four text sizes left of its start
        // and 5 units past it. The width is an estimate, hence the wide range.
        if (std::fabs(t.cy - s.a.y) > t.size * 0.6 || t.right > x0 + 5 ||
            t.right < x0 - 4 * t.size) {
          continue;
        }
        if (seen.insert({axis, n->text}).second) {
          byAxis[axis].push_back({s.a.y, n->value});
          labelsOf[axis].push_back(n->text);
        }
        // One number for a line, also when that number was counted before.
        break;
      }
    }
    long best = 0;
    size_t most = 0;
    for (const auto &[x, ticks] : byAxis) {
      // Strictly more is asked, and the map runs from small X to large, so of two axes with
      // equally many numbers the left one wins.
      if (ticks.size() > most) {
        best = x;
        most = ticks.size();
      }
    }
    if (most < 2) {
      yWhy_ = "no numbered Y axis";
      return false;
    }
    std::vector<std::pair<double, double>> ticks = byAxis[best];
    std::optional<Fit> fit = FitLine(ticks, 1.5);
    // Page Y grows downwards, so on an axis that counts upwards the value falls as the position
    // grows.
    if (!fit || fit->b >= 0) {
      yWhy_ = "the Y axis' numbers are not evenly spaced up the axis";
      return false;
    }
    // The axis' end ticks stand on the frame exactly; those between are
    // rounded to whole drawing units, so the ends make the scale.
    auto [lo, hi] = std::minmax_element(
        ticks.begin(), ticks.end(),
        [](const auto &u, const auto &v) { return u.first < v.first; });
    // Ticks at 100 for 50 and at 300 for 0 give b = -50 / 200 = -0.25 and a = 50 + 25 = 75; height
    // 200 then reads 75 - 50 = 25. The divisor is not 0, as FitLine refuses numbers that all stand
    // at one height.
    y_.b = (hi->second - lo->second) / (hi->first - lo->first);
    y_.a = lo->second - y_.b * lo->first;
    // The numbers of the chosen axis alone are taken; those at other axes stay open to the later
    // searches.
    for (size_t i : labelsOf[best]) {
      taken_[i] = true;
    }
    plot_.l = static_cast<double>(best);
    plot_.t = ticks[0].first;
    plot_.b = ticks[0].first;
    for (const auto &[pos, v] : ticks) {
      plot_.t = std::min(plot_.t, pos);
      plot_.b = std::max(plot_.b, pos);
    }
    // The Y axis' own line may reach past its end ticks.
    const double t0 = plot_.t, b0 = plot_.b;
    // Lines are measured against the span of the ticks, kept in t0 and b0, and not against the
    // growing plot, so the order of the segments does not matter.
    for (const Seg &s : segs_) {
      if (s.vertical() && std::fabs(s.a.x - plot_.l) < 1.5 &&
          std::min(s.a.y, s.b.y) <= t0 + 1 &&
          std::max(s.a.y, s.b.y) >= b0 - 1) {
        plot_.t = std::min({plot_.t, s.a.y, s.b.y});
        plot_.b = std::max({plot_.b, s.a.y, s.b.y});
      }
    }
    // The right edge: the frame's, or the lines that leave the Y axis.
    plot_.r = plot_.l;
    for (const Seg &s : segs_) {
      double x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
      if (s.horizontal() && std::fabs(x0 - plot_.l) < 2 &&
          s.a.y >= plot_.t - 1 && s.a.y <= plot_.b + 1) {
        plot_.r = std::max(plot_.r, x1);
      }
    }
    if (plot_.r - plot_.l < 10) {
      // No frame: as far as anything is drawn right of the axis.
      for (const Seg &s : segs_) {
        plot_.r = std::max({plot_.r, s.a.x, s.b.x});
      }
      for (const Poly &p : polys_) {
        plot_.r = std::max(plot_.r, p.box.r);
      }
    }
    return true;
  }

  bool used(size_t i) const { return taken_[i]; }

  // The lines that draw series: not the frame, the grid, the ticks or the
  // zero line, which are full spans of the plot or outside it.
  bool inPlot(const Seg &s, double slack) const {
    // Both ends must lie inside; a line that leaves the plot is left to the search for the legend.
    return plot_.holds(s.a, slack) && plot_.holds(s.b, slack);
  }
  // Needs plot_ and expects the markers to be gone already: a black square on the frame would lose
  // the side that lies along it.
  bool furniture(const Seg &s) const {
    if (s.color != kBlack) {
      return false;
    }
    // A tick leaves the frame's edge outwards (a marker on the edge
    // straddles it).
    auto onEdge = [this](const P &p) {
      return std::fabs(p.x - plot_.l) < 1 || std::fabs(p.x - plot_.r) < 1 ||
             std::fabs(p.y - plot_.t) < 1 || std::fabs(p.y - plot_.b) < 1;
    };
    if ((!plot_.holds(s.a, 1) && onEdge(s.b)) ||
        (!plot_.holds(s.b, 1) && onEdge(s.a))) {
      return true;
    }
    // Nine tenths of the width are enough, so a grid line that stops short of the frame is still
    // known: in a plot 1000 wide, from 900 on.
    if (s.horizontal() && s.length() >= plot_.w() * 0.9) {
      return true;
    }
    if (s.vertical() && s.length() >= plot_.h() * 0.9) {
      return true;
    }
    // On the frame's edge.
    auto on = [](double u, double v, double edge) {
      return std::fabs(u - edge) < 1 && std::fabs(v - edge) < 1;
    };
    return on(s.a.x, s.b.x, plot_.l) || on(s.a.x, s.b.x, plot_.r) ||
           on(s.a.y, s.b.y, plot_.t) || on(s.a.y, s.b.y, plot_.b);
  }

  // The X positions of the ticks under the plot.
  std::vector<double> xTicks() const {
    std::vector<double> xs;
    // A tick hangs from the bottom edge, 4 to 90 units long. The limits keep out both specks and
    // long lines that begin there.
    for (const Seg &s : segs_) {
      double y0 = std::min(s.a.y, s.b.y), y1 = std::max(s.a.y, s.b.y);
      if (s.vertical() && std::fabs(y0 - plot_.b) < 2 && y1 - y0 >= 4 &&
          y1 - y0 <= 90 && s.a.x >= plot_.l - 2 && s.a.x <= plot_.r + 2) {
        xs.push_back(s.a.x);
      }
    }
    std::sort(xs.begin(), xs.end());
    std::vector<double> merged;
    for (double x : xs) {
      // A tick drawn twice, or at most 1.5 units beside another, counts once; two positions for
      // one category would split its values.
      if (merged.empty() || x - merged.back() > 1.5) {
        merged.push_back(x);
      }
    }
    return merged;
  }

  // --- The legend ---

  struct Key {
    Box box;
    uint32_t color = 0;
    std::string shape; // a marker's, or "" for a swatch or a line
    bool swatch = false;
    size_t order = 0;
  };
  // `taken` is set when a series or a slice has used the name. In a chart with axes an entry left
  // untaken ends as a note.
  struct Entry {
    std::string name;
    Key key;
    bool taken = false;
  };

  // Gathers possible keys outside plot_ (small polygons, markers, short level lines) and pairs
  // each free upright text out there with the nearest key on its left. It must run after plot_ is
  // set, and before xLabels, which could take legend texts under the plot for categories.
  void findLegend(const std::vector<Marker> &outsideMarkers,
                  const std::vector<Seg> &outsideSegs) {
    std::vector<Key> keys;
    for (const Poly &p : polys_) {
      // The largest size allowed keeps panels and backgrounds from passing as swatches.
      if (!plot_.holds({p.box.cx(), p.box.cy()}, 0) && p.box.w() <= 400 &&
          p.box.h() <= 200) {
        keys.push_back({p.box, p.fill, "", true, p.order});
      }
    }
    for (const Marker &m : outsideMarkers) {
      keys.push_back({m.box, m.color, m.shape, false, m.order});
    }
    for (const Seg &s : outsideSegs) {
      if (s.horizontal() && s.length() >= 20 && s.length() <= 400) {
        keys.push_back({BoxOf({s.a, s.b}), s.color, "", false, s.order});
      }
    }
    // By height, to look only at those level with a text.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
      return a.box.cy() < b.box.cy();
    });
    for (size_t i = 0; i < texts_.size(); i++) {
      const Txt &t = texts_[i];
      if (!t.upright || used(i) || plot_.holds({t.cx, t.cy}, 0)) {
        continue;
      }
      const Key *best = nullptr;
      auto from = std::lower_bound(
          keys.begin(), keys.end(), t.cy - t.size * 0.75,
          [](const Key &k, double y) { return k.box.cy() < y; });
      int tries = 0;
      for (auto k = from;
           k != keys.end() && tries < 64 && k->box.cy() <= t.cy + t.size * 0.75;
           ++k, ++tries) {
        // From slightly overlapping to six text sizes away: for a text of size 60, up to 360
        // units.
        double gap = t.left - k->box.r;
        if (gap < -2 || gap > 6 * t.size) {
          continue;
        }
        // The key reaching furthest right is the closest to the text. A line sample with a marker
        // on its middle therefore yields the line, whose shape is empty; the second pass of nameOf
        // makes up for that.
        if (!best || k->box.r > best->box.r) {
          best = &*k;
        }
      }
      if (best) {
        legend_.push_back({t.text, *best});
        taken_[i] = true;
      }
    }
  }

  // The name of the series drawn in `color` (and `marker`), from the
  // legend entry of the same key.
  std::optional<std::string> nameOf(uint32_t color, const std::string &marker,
                                    bool bars) {
    // The first pass wants the same kind of key, a swatch for bars or the same marker for lines;
    // the second is content with the colour. An entry is used up when found, so two series of one
    // colour get different names, in the order they ask.
    for (int pass = 0; pass < 2; pass++) {
      for (Entry &e : legend_) {
        if (e.taken || e.key.color != color) {
          continue;
        }
        bool same =
            bars ? e.key.swatch : !e.key.swatch && e.key.shape == marker;
        if (same || pass == 1) {
          e.taken = true;
          return e.name;
        }
      }
    }
    return std::nullopt;
  }

  // --- Titles ---

  void readTitles(ChartData *c, const Box &plot) {
    // Sorts the texts no other search has taken by where they stand around the plot, so it must
    // come after the legend and the labels. What fits no place, such as a text to the right, is
    // ignored.
    std::vector<const Txt *> above, below, left;
    for (size_t i = 0; i < texts_.size(); i++) {
      const Txt &t = texts_[i];
      if (used(i)) {
        continue;
      }
      Box b = t.box();
      if (t.turned && b.r <= plot.l + 1) {
        left.push_back(&t);
      } else if (t.upright && b.b <= plot.t + 1) {
        above.push_back(&t);
      } else if (t.upright && b.t >= plot.b - 1) {
        below.push_back(&t);
      } else if (plot.holds({t.cx, t.cy}, 0)) {
        inside_++;
      }
    }
    // Lines of a title are told from top to bottom, and those of a turned one from left to right.
    // The stable sorts leave texts at one height in drawing order.
    auto byY = [](const Txt *a, const Txt *b) { return a->cy < b->cy; };
    std::stable_sort(above.begin(), above.end(), byY);
    std::stable_sort(below.begin(), below.end(), byY);
    std::stable_sort(left.begin(), left.end(),
                     [](const Txt *a, const Txt *b) { return a->cx < b->cx; });
    for (const Txt *t : above) {
      c->title.push_back(t->text);
    }
    for (const Txt *t : below) {
      c->xTitle.push_back(t->text);
    }
    for (const Txt *t : left) {
      c->yTitle.push_back(t->text);
    }
    // A line such as "(Thousands)" sets the multiplier and stays in the title as well; the values
    // themselves are not multiplied here. If several lines match, the last one counts.
    for (const std::string &line : c->yTitle) {
      if (std::optional<double> m = ScaleWords(line)) {
        c->yMultiplier = *m;
      }
    }
    for (const std::string &line : c->xTitle) {
      if (std::optional<double> m = ScaleWords(line)) {
        c->xMultiplier = *m;
      }
    }
    if (inside_ > 0) {
      c->notes.push_back(std::to_string(inside_) +
                         " text(s) inside the plot (data labels or notes) are "
                         "not read as data");
    }
  }

  // The X labels: texts in the band just under the plot, each at its
  // category's position.
  std::vector<size_t> xLabels() {
    // Finds the labels without taking them: labelPositions takes those that fit a category, and
    // readXY takes them all as numbers of its axis.
    std::vector<size_t> labels;
    for (size_t i = 0; i < texts_.size(); i++) {
      const Txt &t = texts_[i];
      if (used(i) || !t.upright) {
        continue;
      }
      // For a text of size 60 under a plot that ends at 900, the top may lie from 870 to 1050.
      double top = t.cy - t.size / 2;
      if (top >= plot_.b - t.size / 2 && top <= plot_.b + 2.5 * t.size &&
          t.cx >= plot_.l - 3 * t.size && t.cx <= plot_.r + 3 * t.size) {
        labels.push_back(i);
      }
    }
    return labels;
  }

  // Gives each category position its label, and takes those texts.
  std::vector<std::optional<std::string>>
  labelPositions(const std::vector<double> &pos,
                 const std::vector<size_t> &labels) {
    // `pos` must be sorted. The first text to reach a category becomes its label; a second one,
    // say a title in the row below, stays free for readTitles.
    std::vector<std::optional<std::string>> out(pos.size());
    double spacing = pos.size() > 1 ? (pos.back() - pos.front()) /
                                          static_cast<double>(pos.size() - 1)
                                    : plot_.w();
    for (size_t i : labels) {
      const Txt &t = texts_[i];
      size_t best = Nearest(pos, t.cx);
      // With positions 100, 200, 300 the spacing is 100, so a label at 140 goes to the first, 40
      // away with 51 allowed. The test for an empty `pos` must come first, since Nearest answers 0
      // then too.
      if (!pos.empty() && std::fabs(pos[best] - t.cx) <= spacing / 2 + 1 &&
          !out[best]) {
        out[best] = t.text;
        taken_[i] = true;
      }
    }
    return out;
  }

  // --- Charts with axes ---

  std::optional<ChartData> readAxisChart(std::string *why) {
    ChartData c;
    // Markers first: one on the frame's edge has sides along it.
    std::vector<Seg> inside, outside;
    // With a slack of 32 units the sides of a marker that straddles the frame all go to one list;
    // divided between two, FindMarkers could not join them.
    for (const Seg &s : segs_) {
      (inPlot(s, kMarkerMax / 2) ? inside : outside).push_back(s);
    }
    std::vector<Marker> markers, outsideMarkers;
    std::vector<Seg> drawn, lines, outsideLines;
    FindMarkers(inside, &markers, &drawn);
    for (const Seg &s : drawn) {
      if (!furniture(s)) {
        lines.push_back(s);
      }
    }
    FindMarkers(outside, &outsideMarkers, &outsideLines);
    findLegend(outsideMarkers, outsideLines);

    std::vector<const Poly *> bars;
    for (const Poly &p : polys_) {
      // The slack of 2 lets in bars that rest on the frame's lines; swatches outside the plot stay
      // out.
      if (p.rect && plot_.holds({p.box.l, p.box.t}, 2) &&
          plot_.holds({p.box.r, p.box.b}, 2)) {
        bars.push_back(&p);
      }
    }
    // The value of one drawing unit. It is set first because the two lines below round by it.
    c.yResolution = std::fabs(y_.b);
    c.yHigh = Rounded(y_.at(plot_.t), *c.yResolution);
    c.yLow = Rounded(y_.at(plot_.b), *c.yResolution);

    std::vector<double> ticks = xTicks();
    std::vector<size_t> labels = xLabels();
    bool ok = false;
    // Bars go first, as their outlines may be drawn as lines too. The sticks of a high-low chart
    // are also plain lines, so readHlco is asked before readLines; it leaves `c` untouched when it
    // says no, and readLines can start from the same `c`.
    if (!bars.empty()) {
      ok = readBars(&c, bars, ticks, labels);
    } else if (readHlco(&c, lines, ticks, labels)) {
      ok = true;
    } else if (!lines.empty() || !markers.empty()) {
      ok = readLines(&c, lines, markers, ticks, labels);
    }
    if (!ok) {
      *why = "nothing is plotted against the numbered axis";
      return std::nullopt;
    }
    // Comes after the reading of the series, which has taken the category labels by now; earlier,
    // these would be told as the X title.
    readTitles(&c, plot_);
    for (const Entry &e : legend_) {
      if (!e.taken) {
        c.notes.push_back("the legend names \"" + e.name +
                          "\", which matches no series drawn");
      }
    }
    return c;
  }

  double valueAt(double y) const { return Rounded(y_.at(y), std::fabs(y_.b)); }

  // Category positions: the X ticks, else the labels' centres, else
  // `fallback` equal groups across the plot.
  std::vector<double> positions(const std::vector<double> &ticks,
                                const std::vector<size_t> &labels,
                                size_t fallback, bool groups) const {
    // A single tick is enough when no more than one position is wanted; otherwise at least two are
    // needed.
    if (ticks.size() >= 2 || (ticks.size() == 1 && fallback <= 1)) {
      return ticks;
    }
    std::vector<double> pos;
    if (labels.size() >= 2) {
      for (size_t i : labels) {
        pos.push_back(texts_[i].cx);
      }
      std::sort(pos.begin(), pos.end());
      return pos;
    }
    // In a plot from 0 to 400, four groups have their middles at 50, 150, 250 and 350, while four
    // points of a line stand at 0, 133.3, 266.7 and 400. A fallback of 0 yields no position at
    // all, which readLines relies on.
    double n = static_cast<double>(std::max<size_t>(fallback, 1));
    for (size_t i = 0; i < fallback; i++) {
      double k = static_cast<double>(i);
      pos.push_back(groups ? plot_.l + (k + 0.5) * plot_.w() / n
                           : plot_.l + k * plot_.w() / std::max(1.0, n - 1));
    }
    return pos;
  }

  // The index of the position nearest `x` among `pos`, which is sorted.
  static size_t Nearest(const std::vector<double> &pos, double x) {
    // Halfway between two positions the right one wins: for 150 among 100 and 200 the result is 1.
    // For an empty `pos` it is 0, which must not be used as an index.
    size_t k = static_cast<size_t>(std::lower_bound(pos.begin(), pos.end(), x) -
                                   pos.begin());
    if (k == pos.size()) {
      return pos.empty() ? 0 : k - 1;
    }
    return k > 0 && x - pos[k - 1] < pos[k] - x ? k - 1 : k;
  }

  bool readBars(ChartData *c, const std::vector<const Poly *> &bars,
                const std::vector<double> &ticks,
                const std::vector<size_t> &labels) {
    // If 0 is off the axis, the bars stand on the edge nearest to it: with values from 10 to 50
    // the base is the plot's bottom.
    double zero = std::clamp(y_.position(0), plot_.t, plot_.b);
    // Series by fill colour, in the order they are first drawn.
    std::vector<uint32_t> colours;
    std::map<uint32_t, size_t> count;
    std::map<std::pair<double, double>, uint32_t> spans;
    bool stacked = false;
    for (const Poly *p : bars) {
      if (std::find(colours.begin(), colours.end(), p->fill) == colours.end()) {
        colours.push_back(p->fill);
      }
      count[p->fill]++;
      // Bars of two colours over one span stand on each other.
      auto [at, fresh] = spans.insert({{p->box.l, p->box.r}, p->fill});
      // insert() keeps the first colour of a span, so a later bar of another colour over it shows
      // up here. Bars side by side have different left and right edges, and one shared span makes
      // the whole chart stacked.
      stacked = stacked || (!fresh && at->second != p->fill);
    }
    // The colour with the most bars tells how many categories are needed at least.
    size_t most = 0;
    for (const auto &[col, n] : count) {
      most = std::max(most, n);
    }
    std::vector<double> pos = positions(ticks, labels, most, true);
    // Too few positions would put two bars of a series at one category and lose the second. As
    // there is at least one bar, `pos` is not empty from here on, and the indexes below hold.
    if (pos.size() < most) {
      // Fewer ticks than bars of one series: equal groups.
      pos = positions({}, {}, most, true);
    }
    c->kind = stacked ? ChartKind::StackedBar : ChartKind::Bar;
    c->categories = labelPositions(pos, labels);
    double spacing = pos.size() > 1 ? (pos.back() - pos.front()) /
                                          static_cast<double>(pos.size() - 1)
                                    : plot_.w();
    for (uint32_t col : colours) {
      ChartSeries s;
      s.color = col;
      s.values.assign(pos.size(), std::nullopt);
      s.name = nameOf(col, "", true);
      c->series.push_back(std::move(s));
    }
    size_t astray = 0, again = 0;
    for (const Poly *p : bars) {
      size_t si = static_cast<size_t>(
          std::find(colours.begin(), colours.end(), p->fill) - colours.begin());
      ChartSeries &s = c->series[si];
      size_t k = Nearest(pos, p->box.cx());
      if (std::fabs(pos[k] - p->box.cx()) > spacing / 2 + 1) {
        astray++;
        continue;
      }
      double v;
      // In a stack the far end shows the sum of the parts, so the value is the bar's own height:
      // at 0.25 a unit, from 200 to 280 it is 20. The side of the zero line gives the sign.
      if (stacked) {
        double h = std::fabs(y_.at(p->box.t) - y_.at(p->box.b));
        v = p->box.cy() <= zero ? h : -h;
      } else {
        // The end away from the zero line carries the value. With zero at 300 and -0.25 a unit, a
        // bar from 200 to 300 reads 25 at its top, and one from 300 to 340 reads -10 at its
        // bottom.
        double far = std::fabs(p->box.t - zero) > std::fabs(p->box.b - zero)
                         ? p->box.t
                         : p->box.b;
        v = y_.at(far);
      }
      v = Rounded(v, std::fabs(y_.b));
      if (s.values[k]) {
        again++;
        continue;
      }
      s.values[k] = v;
    }
    // Told once each, however many: a picture may hold thousands.
    if (astray > 0) {
      c->notes.push_back(std::to_string(astray) +
                         " bar(s) stand at no category and are left out");
    }
    if (again > 0) {
      c->notes.push_back(std::to_string(again) +
                         " bar(s) stand where their series has a bar already; "
                         "the first drawn is kept");
    }
    // Merging goes first; otherwise noteMissing would report each one-bar series as absent from
    // all the other categories.
    mergeColouredBars(c);
    noteMissing(c);
    return true;
  }

  // Bars of one series each in a colour of its own: every colour draws one
  // bar, each at a category of its own, and no legend names them.
  static void mergeColouredBars(ChartData *c) {
    if (c->series.size() < 2 || c->kind != ChartKind::Bar) {
      return;
    }
    std::vector<std::optional<double>> merged(c->categories.size());
    for (const ChartSeries &s : c->series) {
      size_t drawn = 0;
      for (size_t k = 0; k < s.values.size(); k++) {
        if (s.values[k]) {
          // Two bars at one category, or a name from the legend, speak for separate series.
          // Returning here leaves `c` as it was, since `merged` is a copy.
          if (merged[k] || s.name) {
            return;
          }
          merged[k] = s.values[k];
          drawn++;
        }
      }
      if (drawn != 1) {
        return;
      }
    }
    // The merged series has no name and keeps the colour of the first bar.
    ChartSeries one = c->series[0];
    one.values = merged;
    c->series = {one};
    c->notes.push_back("each bar is drawn in a colour of its own: one series");
  }

  // Gaps stay null in the values; this tells the reader of them. With ten gaps the note counts 10,
  // lists the first eight and ends in dots.
  void noteMissing(ChartData *c) {
    for (size_t si = 0; si < c->series.size(); si++) {
      const ChartSeries &s = c->series[si];
      std::vector<std::string> missing;
      for (size_t k = 0; k < s.values.size(); k++) {
        if (!s.values[k]) {
          missing.push_back(
              Quoted(k < c->categories.size() ? c->categories[k] : std::nullopt,
                     k, "category"));
        }
      }
      if (!missing.empty()) {
        std::string list;
        for (size_t i = 0; i < missing.size() && i < 8; i++) {
          list += (i ? ", " : "") + missing[i];
        }
        if (missing.size() > 8) {
          list += ", ...";
        }
        c->notes.push_back(
            Quoted(s.name, si) + " draws no " +
            (c->kind == ChartKind::Line ? "point" : "bar") + " at " +
            std::to_string(missing.size()) + " categor" +
            (missing.size() == 1 ? "y" : "ies") + " (" + list + "): null" +
            (c->kind == ChartKind::Line ? ""
                                        : "; a bar of 0 draws nothing either"));
      }
    }
  }

  // High-low-close-open: a vertical line from low to high at each
  // category, the open ticked to its left and the close to its right.
  bool readHlco(ChartData *c, const std::vector<Seg> &lines,
                const std::vector<double> &ticks,
                const std::vector<size_t> &labels) {
    // `high` and `low` are heights on the page, so `high` is the smaller number of the two.
    struct Stick {
      double x, high, low;
      std::optional<double> open, close;
    };
    std::vector<Stick> sticks;
    size_t others = 0;
    // The short horizontal ticks by colour and the X of the end they meet
    // a stick at, with their heights: a tick left of its stick (an open)
    // ends there, one right of it (a close) starts there.
    std::map<std::tuple<uint32_t, long, bool>, std::vector<double>> ticksAt;
    // Each tick is entered twice, as its side is not known yet: one from 90 to 100 stands under
    // 100 as a left tick and under 90 as a right one. A stick at 100 then finds it as its open.
    for (const Seg &h : lines) {
      if (h.horizontal() && h.length() <= kMarkerMax && h.length() > 0) {
        ticksAt[{h.color, std::lround(std::max(h.a.x, h.b.x)), true}].push_back(
            h.a.y);
        ticksAt[{h.color, std::lround(std::min(h.a.x, h.b.x)), false}]
            .push_back(h.a.y);
      }
    }
    for (auto &[key, ys] : ticksAt) {
      std::sort(ys.begin(), ys.end());
    }
    // The first tick on the stick from `high` to `low`.
    auto tickOn = [&](uint32_t color, double x, bool left, double high,
                      double low) -> std::optional<double> {
      // The tick's end and the stick must round to the same whole unit.
      auto it = ticksAt.find({color, std::lround(x), left});
      if (it == ticksAt.end()) {
        return std::nullopt;
      }
      // One unit of slack at both ends of the stick, as an open or close may equal the high or
      // low.
      auto y = std::lower_bound(it->second.begin(), it->second.end(), high - 1);
      if (y == it->second.end() || *y > low + 1) {
        return std::nullopt;
      }
      return *y;
    };
    for (const Seg &v : lines) {
      if (!v.vertical() || v.length() < 1) {
        // Short level lines may be ticks and are passed over without being counted; slanted or
        // long ones speak against this kind of chart.
        if (!v.horizontal() || v.length() > kMarkerMax) {
          others++;
        }
        continue;
      }
      Stick st{v.a.x, std::min(v.a.y, v.b.y), std::max(v.a.y, v.b.y), {}, {}};
      st.open = tickOn(v.color, st.x, true, st.high, st.low);
      st.close = tickOn(v.color, st.x, false, st.high, st.low);
      if (st.open || st.close) {
        sticks.push_back(st);
      } else {
        others++;
      }
    }
    // More strange lines than sticks, and the lines are left to readLines. Nothing has been
    // written to `c` up to here.
    if (sticks.empty() || others > sticks.size()) {
      return false;
    }
    // Nearest needs sorted positions, and these may come straight from the sticks below.
    std::sort(sticks.begin(), sticks.end(),
              [](const Stick &a, const Stick &b) { return a.x < b.x; });
    std::vector<double> pos = positions(ticks, labels, sticks.size(), true);
    if (pos.size() < sticks.size()) {
      pos.clear();
      for (const Stick &st : sticks) {
        pos.push_back(st.x);
      }
    }
    c->kind = ChartKind::HLCO;
    c->categories = labelPositions(pos, labels);
    // The order is tied to the indexes 0 to 3 used when the values are filled in.
    const char *names[] = {"high", "low", "close", "open"};
    for (const char *n : names) {
      ChartSeries s;
      s.name = n;
      s.color = lines.front().color;
      s.values.assign(pos.size(), std::nullopt);
      c->series.push_back(std::move(s));
    }
    for (const Stick &st : sticks) {
      size_t k = Nearest(pos, st.x);
      c->series[0].values[k] = valueAt(st.high);
      c->series[1].values[k] = valueAt(st.low);
      if (st.close) {
        c->series[2].values[k] = valueAt(*st.close);
      }
      if (st.open) {
        c->series[3].values[k] = valueAt(*st.open);
      }
    }
    c->notes.push_back("the series are named by their part of each stick: "
                       "high and low its ends, open the tick to its left, "
                       "close the tick to its right");
    return true;
  }

  // The markers of `color` within 2 units of `p`.
  static std::vector<size_t> markersNear(
      const std::map<std::tuple<uint32_t, long, long>, std::vector<size_t>> &at,
      uint32_t color, const P &p) {
    std::vector<size_t> found;
    // Looks into the 25 whole-unit cells around the point, which spares comparing each corner with
    // each marker.
    const long x = std::lround(p.x), y = std::lround(p.y);
    for (long dx = -2; dx <= 2; dx++) {
      for (long dy = -2; dy <= 2; dy++) {
        auto it = at.find({color, x + dx, y + dy});
        if (it != at.end()) {
          found.insert(found.end(), it->second.begin(), it->second.end());
        }
      }
    }
    return found;
  }

  // The points of one series: its colour and marker.
  struct Group {
    uint32_t color;
    std::string shape;
    size_t order;
    std::vector<P> points;
  };

  // A series of `g`, named from the legend, without values yet.
  ChartSeries seriesOf(const Group &g) {
    // Uses up a legend entry through nameOf, so it is to be called once for a group, and in
    // drawing order.
    ChartSeries s;
    s.color = g.color;
    s.marker = g.shape;
    s.name = nameOf(g.color, g.shape, false);
    return s;
  }

  bool readLines(ChartData *c, const std::vector<Seg> &lines,
                 const std::vector<Marker> &markers,
                 const std::vector<double> &ticks,
                 const std::vector<size_t> &labels) {
    // Join the segments into runs: each starts where one ends.
    std::vector<size_t> parent(lines.size());
    // Each segment begins as a run of its own; joining two runs points the root of one at the
    // other, and root() shortens the path while it climbs.
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](size_t i) {
      while (parent[i] != i) {
        i = parent[i] = parent[parent[i]];
      }
      return i;
    };
    for (size_t i = 0; i < lines.size(); i++) {
      // Looking no more than 63 segments ahead keeps the work in proportion to the count of lines.
      // Runs left apart by this still meet in one group if colour and marker agree.
      for (size_t j = i + 1; j < lines.size() && j < i + 64; j++) {
        if (lines[i].color == lines[j].color &&
            (Near(lines[i].b, lines[j].a, 0.5) ||
             Near(lines[i].a, lines[j].b, 0.5))) {
          parent[root(j)] = root(i);
        }
      }
    }
    // Each run takes the shape of the markers on its corners.
    std::vector<Group> groups;
    // The reference is good until the next call, which may make the vector grow. The group keeps
    // the earliest order, by which the series are sorted later.
    auto groupOf = [&](uint32_t color, const std::string &shape,
                       size_t order) -> Group & {
      for (Group &g : groups) {
        if (g.color == color && g.shape == shape) {
          g.order = std::min(g.order, order);
          return g;
        }
      }
      groups.push_back({color, shape, order, {}});
      return groups.back();
    };
    // The markers by colour and place, to find those on a run's corners.
    std::map<std::tuple<uint32_t, long, long>, std::vector<size_t>> markerAt;
    for (size_t m = 0; m < markers.size(); m++) {
      markerAt[{markers[m].color, std::lround(markers[m].at.x),
                std::lround(markers[m].at.y)}]
          .push_back(m);
    }
    std::map<size_t, std::vector<size_t>> runs;
    for (size_t i = 0; i < lines.size(); i++) {
      runs[root(i)].push_back(i);
    }
    // The key is the index of a segment of the run itself, so lines[r] gives the run's colour.
    for (const auto &[r, members] : runs) {
      std::vector<P> pts;
      for (size_t i : members) {
        pts.push_back(lines[i].a);
        pts.push_back(lines[i].b);
      }
      std::map<std::string, size_t> shapes;
      // Where two segments join, both ends lie by the same marker, which must count once.
      std::set<size_t> counted;
      for (const P &p : pts) {
        for (size_t m : markersNear(markerAt, lines[r].color, p)) {
          if (counted.insert(m).second) {
            shapes[markers[m].shape]++;
          }
        }
      }
      std::string shape;
      size_t best = 0;
      // The most frequent shape wins, and on a tie the first in alphabetical order, so the result
      // does not depend on the drawing.
      for (const auto &[sh, n] : shapes) {
        if (n > best) {
          shape = sh;
          best = n;
        }
      }
      Group &g = groupOf(lines[r].color, shape, lines[members[0]].order);
      g.points.insert(g.points.end(), pts.begin(), pts.end());
    }
    // Markers without a line form groups of their own; those on a line add their centres to its
    // group, after the line's corners.
    for (const Marker &m : markers) {
      groupOf(m.color, m.shape, m.order).points.push_back(m.at);
    }
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const Group &a, const Group &b) { return a.order < b.order; });

    // Line or XY: a line chart's points stand on its X ticks.
    std::vector<double> pos = positions(ticks, labels, 0, false);
    // With fewer than two positions nothing can be judged, and this also guards the index into
    // `pos` below. One point more than 2 units off makes the chart no line chart on these
    // positions.
    bool onPositions = pos.size() >= 2;
    for (const Group &g : groups) {
      for (const P &p : g.points) {
        onPositions =
            onPositions && std::fabs(pos[Nearest(pos, p.x)] - p.x) <= 2;
      }
    }
    std::optional<Fit> xFit;
    if (!onPositions) {
      std::vector<std::pair<double, double>> xs;
      for (size_t i : labels) {
        // A single label that is no number rules out a scale along X.
        std::optional<double> v = LabelNumber(texts_[i].text);
        if (!v) {
          xs.clear();
          break;
        }
        xs.push_back({texts_[i].cx, *v});
      }
      // The middle of a label is known roughly, so half a text size is added: 31.5 units for a
      // size of 60. texts_[0] exists, as the Y axis has taken two numbers from the list.
      xFit =
          FitLine(xs, 1.5 + 0.5 * texts_[labels.empty() ? 0 : labels[0]].size);
      // The numbers along X must grow to the right.
      if (xFit && xFit->b <= 0) {
        xFit.reset();
      }
    }
    if (xFit) {
      return readXY(c, groups, *xFit, labels);
    }
    if (!onPositions) {
      // No ticks to stand on: the points' own X positions.
      pos.clear();
      for (const Group &g : groups) {
        for (const P &p : g.points) {
          pos.push_back(p.x);
        }
      }
      std::sort(pos.begin(), pos.end());
      std::vector<double> merged;
      for (double x : pos) {
        if (merged.empty() || x - merged.back() > 2) {
          merged.push_back(x);
        }
      }
      pos = merged;
      c->notes.push_back("the points do not stand on ticks of the X axis: "
                         "each X position drawn is a category");
    }
    c->kind = ChartKind::Line;
    c->categories = labelPositions(pos, labels);
    for (size_t gi = 0; gi < groups.size(); gi++) {
      const Group &g = groups[gi];
      ChartSeries s = seriesOf(g);
      s.values.assign(pos.size(), std::nullopt);
      bool clash = false;
      for (const P &p : g.points) {
        size_t k = Nearest(pos, p.x);
        double v = valueAt(p.y);
        // Differences of up to two drawing units are taken as one point seen twice, as the ends of
        // two segments or as a corner and its marker. At 0.25 a unit that is 0.5.
        if (s.values[k] && std::fabs(*s.values[k] - v) > 2 * std::fabs(y_.b)) {
          clash = true;
        }
        // The corners of the lines come before the centres of the markers in a group, so where
        // both exist the line's height is kept.
        if (!s.values[k]) {
          s.values[k] = v;
        }
      }
      if (clash) {
        c->notes.push_back(Quoted(s.name, gi) +
                           " has two points at one category (two series drawn "
                           "alike?); the first is kept");
      }
      c->series.push_back(std::move(s));
    }
    noteMissing(c);
    return true;
  }

  bool readXY(ChartData *c, const std::vector<Group> &groups, const Fit &x,
              const std::vector<size_t> &labels) {
    // All labels are numbers of the X axis here; left free, they would be told as its title.
    for (size_t i : labels) {
      taken_[i] = true;
    }
    c->kind = ChartKind::XY;
    c->xResolution = std::fabs(x.b);
    c->xLow = Rounded(x.at(plot_.l), *c->xResolution);
    c->xHigh = Rounded(x.at(plot_.r), *c->xResolution);
    for (size_t gi = 0; gi < groups.size(); gi++) {
      const Group &g = groups[gi];
      ChartSeries s = seriesOf(g);
      // Each point once: a run's corners and its markers repeat them.
      std::set<std::pair<long, long>> seen;
      for (const P &p : g.points) {
        const long px = std::lround(p.x), py = std::lround(p.y);
        bool again = false;
        for (long dx = -1; dx <= 1 && !again; dx++) {
          for (long dy = -1; dy <= 1 && !again; dy++) {
            // A point within one unit of one already kept, in both directions, is the same point.
            again = seen.count({px + dx, py + dy}) != 0;
          }
        }
        if (again) {
          continue;
        }
        seen.insert({px, py});
        // `x` and `values` grow together, so that one index means one point.
        s.x.push_back(Rounded(x.at(p.x), *c->xResolution));
        s.values.push_back(valueAt(p.y));
      }
      c->series.push_back(std::move(s));
    }
    return true;
  }

  // --- Pies ---

  struct Slice {
    P centre;
    // Angles are in radians. `start` may fall below -pi after a clockwise slice is turned round,
    // so comparisons with mid() go through Turned.
    double r = 0, start = 0, span = 0;
    uint32_t color = 0;
    Box box;
    double mid() const { return start + span / 2; }
  };

  static double AngleOf(const P &c, const P &p) {
    return Angle(c.y - p.y, p.x - c.x); // counter-clockwise, page Y down
  }

  static std::optional<Slice> SliceOf(const Poly &poly) {
    const size_t n = poly.pts.size();
    // A centre and at least three points on the arc.
    if (n < 4) {
      return std::nullopt;
    }
    std::optional<Slice> best;
    // The arc's points may differ in distance by 4% of the radius. The second candidate for the
    // centre must beat the first, as this limit is lowered to the spread found.
    double bestSpread = 0.04;
    // The centre is the first corner or the last, the arc the rest.
    for (size_t c : {size_t{0}, n - 1}) {
      double sum = 0, lo = 1e300, hi = 0;
      for (size_t i = 0; i < n; i++) {
        if (i != c) {
          double d = std::hypot(poly.pts[i].x - poly.pts[c].x,
                                poly.pts[i].y - poly.pts[c].y);
          sum += d;
          lo = std::min(lo, d);
          hi = std::max(hi, d);
        }
      }
      double r = sum / static_cast<double>(n - 1);
      // The small radius is refused first, which also keeps the division away from 0. A square of
      // side 100 has distances 100, 141 and 100 from its corner, a spread of 0.36, and is no
      // slice.
      if (r < 30 || (hi - lo) / r > bestSpread) {
        continue;
      }
      bestSpread = (hi - lo) / r;
      Slice s;
      s.centre = poly.pts[c];
      s.r = r;
      s.color = poly.fill;
      s.box = poly.box;
      double span = 0;
      P prev = poly.pts[(c + 1) % n];
      s.start = AngleOf(s.centre, prev);
      for (size_t k = 2; k < n; k++) {
        const P &p = poly.pts[(c + k) % n];
        // The span is summed step by step because a slice can exceed half a circle: for three
        // quarters the two ends differ by -1.57 once turned, while the steps add up to 4.71.
        double d = AngleOf(s.centre, p) - AngleOf(s.centre, prev);
        d = Turned(d);
        span += d;
        prev = p;
      }
      // A quarter drawn from 1.57 down to 0 has a span of -1.57; it becomes a start of 0 and a
      // span of 1.57.
      if (span < 0) { // drawn clockwise: start from the other end
        s.start += span;
        span = -span;
      }
      s.span = span;
      best = s;
    }
    return best;
  }

  std::optional<ChartData> readPie() {
    std::vector<Slice> slices;
    for (const Poly &p : polys_) {
      if (std::optional<Slice> s = SliceOf(p)) {
        slices.push_back(*s);
      }
    }
    if (slices.empty()) {
      return std::nullopt;
    }
    ChartData c;
    c.kind = ChartKind::Pie;
    Box pie = slices[0].box;
    double total = 0, r = 0;
    for (const Slice &s : slices) {
      pie.l = std::min(pie.l, s.box.l);
      pie.t = std::min(pie.t, s.box.t);
      pie.r = std::max(pie.r, s.box.r);
      pie.b = std::max(pie.b, s.box.b);
      total += s.span;
      r = std::max(r, s.r);
    }
    // One drawing unit along the rim as a share of the circle: for a radius of 500, 1 / 3141.6 or
    // about 0.0003.
    const double resolution = 1 / (2 * kPi * r);
    // A legend beside the pie names the slices by their colours.
    plot_ = pie;
    {
      std::vector<Marker> none;
      std::vector<Seg> outside, unmarked;
      // Lines inside the pie, such as the slices' edges, must not be taken for legend markers.
      for (const Seg &sg : segs_) {
        if (!pie.holds(sg.a, 0) || !pie.holds(sg.b, 0)) {
          outside.push_back(sg);
        }
      }
      // The rest goes elsewhere: appended to `outside` while it is read,
      // it would never end.
      FindMarkers(outside, &none, &unmarked);
      findLegend(none, {});
    }
    // Titles above and below the pie, about its middle; the rest are the
    // slices' labels.
    std::vector<size_t> free;
    for (size_t i = 0; i < texts_.size(); i++) {
      const Txt &t = texts_[i];
      if (used(i)) {
        continue;
      }
      Box b = t.box();
      // A title is centred about the pie, or stands in the page's top or
      // bottom band; a slice's label beside the pie is neither.
      const double band = 0.08 * frame_.height();
      bool middle = std::fabs(t.cx - pie.cx()) < 0.3 * pie.w();
      bool edge = b.b <= band || b.t >= frame_.height() - band;
      if (t.upright && middle && (t.centred || edge) &&
          (b.b <= pie.t + 1 || b.t >= pie.b - 1)) {
        (b.b <= pie.t + 1 ? c.title : c.xTitle).push_back(t.text);
      } else if (t.turned && b.r <= pie.l) {
        c.yTitle.push_back(t.text);
      } else {
        free.push_back(i);
      }
    }
    ChartSeries s;
    std::vector<double> bestScore(slices.size(), 1e300);
    c.categories.assign(slices.size(), std::nullopt);
    for (size_t i : free) {
      const Txt &t = texts_[i];
      size_t best = slices.size();
      double score = 1e300;
      for (size_t k = 0; k < slices.size(); k++) {
        const Slice &sl = slices[k];
        double d = std::hypot(t.cx - sl.centre.x, t.cy - sl.centre.y);
        // How far the text is turned away from the slice's middle. Texts from 0.4 to 3 radii off
        // the centre are considered, and half a radian past the slice's edge is allowed, as a
        // label may be pushed aside.
        double off =
            std::fabs(Turned(AngleOf(sl.centre, {t.cx, t.cy}) - sl.mid()));
        if (d < 0.4 * sl.r || d > 3 * sl.r || off > sl.span / 2 + 0.5) {
          continue;
        }
        if (off < score) {
          score = off;
          best = k;
        }
      }
      // If two texts choose the same slice, the one closer to its middle names it, in whatever
      // order they were drawn.
      if (best < slices.size() && score < bestScore[best]) {
        bestScore[best] = score;
        c.categories[best] = t.text;
      }
    }
    for (size_t k = 0; k < slices.size(); k++) {
      // A quarter circle, 1.5708, gives 0.25.
      s.values.push_back(Rounded(slices[k].span / (2 * kPi), resolution));
      // The legend helps just the slices without a label beside them. Setting the name also stops
      // the loop from using up a second entry of that colour.
      for (Entry &e : legend_) {
        if (!c.categories[k] && !e.taken && e.key.color == slices[k].color) {
          c.categories[k] = e.name;
          e.taken = true;
        }
      }
    }
    s.color = slices[0].color;
    c.series.push_back(std::move(s));
    c.notes.push_back(
        "a pie shows each slice's share of the whole (from 0 to 1), read from "
        "its corners to about " +
        std::to_string(Rounded(resolution, resolution / 10)).substr(0, 8) +
        " of the whole; the values it was drawn from are not in the picture");
    // Up to 2% of a circle is put down to rounding; three quarters of a pie are told as 75%.
    if (std::fabs(total - 2 * kPi) > 0.02 * 2 * kPi) {
      c.notes.push_back("the slices make up " +
                        std::to_string(std::lround(total / (2 * kPi) * 100)) +
                        "% of a full circle");
    }
    return c;
  }

  const Frame frame_;
  std::vector<Seg> segs_;
  std::vector<Poly> polys_;
  std::vector<Txt> texts_;
  std::vector<bool> taken_; // texts read as labels or legend entries
  std::vector<Entry> legend_;
  // Page height to value. findYAxis sets it; for a pie it keeps a slope of 0 and must not be used.
  Fit y_;
  // The frame of the axes, or for a pie the box around its slices; findLegend looks outside it in
  // both cases.
  Box plot_;
  std::string yWhy_; // why there is no Y axis
  size_t inside_ = 0;
};

} // namespace

// The switch has no default, so a compiler that checks enums can point at a kind added later; such
// a kind is told as "unknown" until it has a case.
const char *ChartKindName(ChartKind kind) {
  switch (kind) {
  case ChartKind::Bar:
    return "bar";
  case ChartKind::StackedBar:
    return "stacked-bar";
  case ChartKind::Line:
    return "line";
  case ChartKind::XY:
    return "xy";
  case ChartKind::Pie:
    return "pie";
  case ChartKind::HLCO:
    return "hlco";
  case ChartKind::Unknown:
    break;
  }
  return "unknown";
}

// Reader writes its reason without a test, so it gets a local string. The caller's `why` may be
// null and is written on failure alone.
std::optional<ChartData> ReadChart(const Picture &picture, std::string *why) {
  std::string reason;
  std::optional<ChartData> c = Reader(picture).read(&reason);
  if (!c && why) {
    *why = reason;
  }
  return c;
}

// "$1,234" reads 1234, and "(5%)" reads -5: the brackets mean a negative, and the percent sign is
// dropped without dividing by 100.
std::optional<double> LabelNumber(const std::string &text) {
  std::string s;
  for (char ch : text) {
    if (ch != ' ' && ch != ',' && ch != '$') {
      s += ch;
    }
  }
  bool negative = false;
  // Asks for something between the brackets; a bare "()" stays as it is and is refused below.
  if (s.size() > 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = s.substr(1, s.size() - 2);
  }
  if (!s.empty() && s.back() == '%') {
    s.pop_back();
  }
  // strtod would also read words such as "inf" and "nan", so the first character must look like a
  // number's.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) ||
                     s[0] == '-' || s[0] == '+' || s[0] == '.')) {
    return std::nullopt;
  }
  char *end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole text must be a number: "1990s" leaves a rest and is refused, as is a value too large
  // for a double.
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

// The line must be the bracketed word and nothing else, in any case of letters: "(Thousands)"
// gives 1000, "Sales (thousands)" none.
std::optional<double> ScaleWords(const std::string &text) {
  std::string s;
  for (char ch : Trim(text)) {
    // The cast matters, as tolower is undefined for the negative values a plain char can have.
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  static const std::pair<const char *, double> kWords[] = {
      {"(hundreds)", 1e2},    {"(thousands)", 1e3},    {"(millions)", 1e6},
      {"(billions)", 1e9},    {"(trillions)", 1e12},   {"(tenths)", 1e-1},
      {"(hundredths)", 1e-2}, {"(thousandths)", 1e-3}, {"(millionths)", 1e-6},
  };
  for (const auto &[word, m] : kWords) {
    if (s == word) {
      return m;
    }
  }
  return std::nullopt;
}

} // namespace rorar::host
