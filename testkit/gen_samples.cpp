// gen_samples - writes the sample charts bar.pic, pie.pic, line.pic and
// text.pic into the folder given, composed opcode by opcode. The frame is
// 3200 by 2311 units with Y growing upwards.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "picbuild.h"

using rorar::test::PicBuilder;
using Points = std::vector<std::pair<int, int>>;

namespace {

// Palette indices.
enum {
  // Unscoped, so that the names convert to int in the colour tables of Bar and Pie.
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  Grey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  Yellow = 14
};

// Text modes: high four bits the angle, low four bits the alignment.
constexpr uint8_t kCentreMiddle = 0x00; // centred, lowered by half a line
constexpr uint8_t kLeftMiddle = 0x01;
constexpr uint8_t kRightMiddle = 0x03;
constexpr uint8_t kCentreBottom = 0x04; // centred, standing on the point
constexpr uint8_t kLeftTop = 0x05;
constexpr uint8_t kReadsUpwards = 0x10; // angle 2700, as 1-2-3's Y titles

// The corners run round the rectangle from (x0, y0) and the first is not repeated at the end:
// closing the outline is left to polygon(), as it is for the pie's sectors.
Points Rect(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// One connected path from the top of the Y axis through (x0, y0) to the right end of the X axis.
// It leaves the colour black, so callers set their own before drawing on.
void Axes(PicBuilder &b, int x0, int y0, int x1, int y1) {
  b.color(Black).move(x0, y1).line(x0, y0).line(x1, y0);
}

std::vector<uint8_t> Bar() {
  PicBuilder b;
  b.textSize(120, 150).color(Black).move(1600, 2150);
  b.text(kCentreBottom, "Sales by quarter");
  const int x0 = 400, y0 = 300, x1 = 2900, y1 = 1950;
  // Grid lines every 400 units.
  for (int y = y0 + 400; y < y1; y += 400) {
    // The loop gives y = 700, 1100, 1500 and 1900, the last still below y1 = 1950. The grid comes
    // before the bars, so that the bars are painted over it.
    b.color(Grey).move(x0, y).line(x1, y);
    b.color(Black).textSize(100, 90).move(x0 - 30, y);
    // Four units make one on the scale, so the labels read 100 to 400; the bar values below are in
    // units, and 1100 stands for 275.
    b.text(kRightMiddle, std::to_string((y - y0) / 4));
  }
  Axes(b, x0, y0, x1, y1);
  const int values[] = {1100, 1500, 900, 1650};
  const int colours[] = {Blue, Red, Green, Magenta};
  const char *labels[] = {"Q1", "Q2", "Q3", "Q4"};
  for (int i = 0; i < 4; i++) {
    // Left edges fall at 600, 1200, 1800 and 2400, so the last bar ends at 2800, inside x1 = 2900.
    // The tallest value, 1650, reaches y1 exactly; a larger one would rise above the Y axis.
    int left = x0 + 200 + i * 600, right = left + 400;
    b.color(colours[i]);
    // The last bar is outlined: its edge is drawn in black.
    b.polygon(Rect(left, y0, right, y0 + values[i]), i == 3);
    b.color(Black).textSize(120, 120).move((left + right) / 2, y0 - 40);
    b.text(kCentreMiddle, labels[i]);
  }
  b.textSize(120, 110).move(200, (y0 + y1) / 2);
  // The two constants fill different halves of the mode byte, so together they give 0x14.
  b.text(kReadsUpwards | kCentreBottom, "Units");
  return b.end().take();
}

std::vector<uint8_t> Pie() {
  PicBuilder b;
  b.textSize(120, 150).color(Black).move(1600, 2150);
  b.text(kCentreBottom, "Market share");
  const int cx = 1300, cy = 1050, r = 850;
  const double shares[] = {0.40, 0.25, 0.20, 0.15};
  const int colours[] = {Blue, Red, Yellow, Green};
  const char *names[] = {"North 40%", "East 25%", "South 20%", "West 15%"};
  const double kPi = 3.14159265358979323846;
  double start = 0;
  for (int i = 0; i < 4; i++) {
    double end = start + shares[i] * 2 * kPi;
    Points sector = {{cx, cy}};
    // A full circle would have 120 chords of 3 degrees, so the 40% sector gets about 48; ceil may
    // add one when rounding lifts the product just above a whole number. Any share above 0 gives
    // at least one step, which keeps the division by steps below valid.
    int steps = static_cast<int>(std::ceil((end - start) / (2 * kPi) * 120));
    for (int s = 0; s <= steps; s++) {
      // Both ends of the arc are included, so neighbouring sectors meet on the same edge. Angles
      // run anticlockwise from the right, as Y grows upwards: the first sector covers 0 to 144
      // degrees.
      double a = start + (end - start) * s / steps;
      sector.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))),
                        cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
    b.color(colours[i]).polygon(sector, true);
    // The legend: a swatch and the name.
    int ly = 1500 - i * 250;
    // No colour is set in between, so the swatch takes the colour of its sector.
    b.polygon(Rect(2350, ly, 2470, ly + 120), true);
    b.color(Black).textSize(120, 110).move(2520, ly + 60);
    b.text(kLeftMiddle, names[i]);
    start = end;
  }
  return b.end().take();
}

std::vector<uint8_t> Line() {
  PicBuilder b;
  b.textSize(120, 150).color(Black).move(1600, 2150);
  b.text(kCentreBottom, "Temperature and rainfall");
  const int x0 = 400, y0 = 350, x1 = 2900, y1 = 1950;
  for (int m = 0; m < 12; m++) {
    int x = x0 + 100 + m * 200;
    b.color(Grey).move(x, y0).line(x, y1);
    b.color(Black).textSize(100, 90).move(x, y0 - 30);
    static const char *months = "JFMAMJJASOND";
    b.text(kCentreMiddle, std::string(1, months[m]));
  }
  Axes(b, x0, y0, x1, y1);
  const int temp[] = {2, 4, 8, 12, 16, 20, 23, 22, 18, 12, 7, 3};
  const int rain[] = {80, 60, 65, 50, 55, 45, 40, 50, 60, 85, 90, 95};
  // Each series has its own scale: 60 units a degree, 15 a millimetre. The highest points are 350
  // + 23 * 60 = 1730 and 350 + 95 * 15 = 1775, both under y1. Every line() goes on from the point
  // before it, so only the first month needs a move().
  b.color(Red).move(x0 + 100, y0 + temp[0] * 60);
  for (int m = 1; m < 12; m++) {
    b.line(x0 + 100 + m * 200, y0 + temp[m] * 60);
  }
  b.color(Blue).move(x0 + 100, y0 + rain[0] * 15);
  for (int m = 1; m < 12; m++) {
    b.line(x0 + 100 + m * 200, y0 + rain[m] * 15);
  }
  // Markers on the rainfall series.
  for (int m = 0; m < 12; m++) {
    // The colour is still the blue of the rainfall line, so this loop has to follow that series
    // directly.
    int x = x0 + 100 + m * 200, y = y0 + rain[m] * 15;
    b.polygon(Rect(x - 25, y - 25, x + 25, y + 25));
  }
  b.color(Red).move(2300, 1850).line(2450, 1850);
  b.color(Black).textSize(100, 100).move(2500, 1850);
  b.text(kLeftMiddle, "degrees");
  b.color(Blue).move(2300, 1730).line(2450, 1730);
  // The text size set for "degrees" stays in force here.
  b.color(Black).move(2500, 1730);
  b.text(kLeftMiddle, "rain, mm");
  return b.end().take();
}

std::vector<uint8_t> TextSheet() {
  PicBuilder b;
  b.textSize(0, 160).color(Black).move(1600, 2150);
  b.text(kCentreBottom, "Text alignment and angles");
  // One row per alignment of the low four bits, with a cross at the point.
  const char *names[] = {"mode 0: centre, middle", "mode 1: left, middle",
                         "mode 2: centre, top",    "mode 3: right, middle",
                         "mode 4: centre, bottom", "mode 5: left, top",
                         "mode 6: right, top",     "mode 7: left, bottom",
                         "mode 8: right, bottom"};
  b.textSize(0, 100);
  for (int m = 0; m < 9; m++) {
    // Nine rows 190 units apart, from 1950 down to 430. The row number itself is the text mode:
    // with values below 16 the angle bits stay 0.
    int x = 1100, y = 1950 - m * 190;
    b.color(Red).move(x - 40, y).line(x + 40, y).move(x, y - 40).line(x,
                                                                      y + 40);
    b.color(Blue).move(x, y);
    b.text(static_cast<uint8_t>(m), names[m]);
  }
  // Angles: the high four bits.
  const int cx = 2500, cy = 900;
  b.color(Red)
      .move(cx - 40, cy)
      .line(cx + 40, cy)
      .move(cx, cy - 40)
      .line(cx, cy + 40);
  b.color(Green).textSize(0, 110);
  for (uint8_t angle : {0x00, 0x10, 0x20, 0x30}) {
    // All four texts start at the same point with the same alignment, modes 0x05, 0x15, 0x25 and
    // 0x35, so only the direction differs between them.
    b.move(cx, cy).text(static_cast<uint8_t>(angle | kLeftTop),
                        angle == 0x00   ? "0 degrees"
                        : angle == 0x10 ? "270 degrees"
                        : angle == 0x20 ? "180 degrees"
                                        : "90 degrees");
  }
  b.color(Magenta).textSize(0, 240).move(2500, 250);
  b.text(kCentreBottom, "Large");
  return b.end().take();
}

bool Write(const std::string &dir, const char *name,
           const std::vector<uint8_t> &data) {
  std::string path = dir + "/" + name;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, since buffered bytes may fail to reach the disk only at that point.
  ok = std::fclose(f) == 0 && ok;
  if (ok) {
    std::printf("%s: %zu bytes\n", path.c_str(), data.size());
  }
  return ok;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_samples DIR\n");
    return 4;
  }
  std::string dir = argv[1];
  // The first failure ends the chain: later charts are neither composed nor written, while files
  // already written stay. The exit code is then 3, against 4 for wrong usage.
  bool ok = Write(dir, "bar.pic", Bar()) && Write(dir, "pie.pic", Pie()) &&
            Write(dir, "line.pic", Line()) &&
            Write(dir, "text.pic", TextSheet());
  return ok ? 0 : 3;
}
