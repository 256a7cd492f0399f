// No two texts of a chart collide: each text's cell (its shaped advance by
// the font's ascent plus descent, placed and turned as every writer places
// it) measured in pixels at 1600 wide, over a fixture of the rows that
// 1-2-3 lays edge to edge (the X-axis title over the legend row) and over
// the real charts when their folder is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <mutex>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "loaded.h"
#include "picbuild.h"
#include "text_geometry.h"
#include "text_shaping.h"

using namespace rorar::host;
using rorar::test::PicBuilder;
using rorar::test::PictureFor;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 1600;

struct Cell {
  std::string text;
  double x0, y0, x1, y1; // pixels
};

// The cells of a picture's texts that show something, in pixels.
std::vector<Cell> CellsOf(const Picture &p) {
  std::vector<Cell> cells;
  double scale = kWidth / p.frame.width();
  std::lock_guard<std::mutex> lock(FontMutex());
  for (const Shape &s : p.shapes) {
    if (s.kind != Shape::Text ||
        s.text.find_first_not_of(' ') == std::string::npos) {
      continue;
    }
    const FontFaces::Face *face =
        ThreadFontFaces().get(s.family, s.bold, s.italic);
    EXPECT_NE(face, nullptr) << s.family;
    if (face == nullptr) {
      continue;
    }
    ShapedText shaped;
    ShapeText(face->shaper, s.text, &shaped);
    TextPlacement t = PlaceText(p.frame, s);
    double advance = shaped.advance * t.em;
    double left = -t.anchor * advance, right = left + advance;
    double top = t.baseline - t.ascent, bottom = t.baseline + t.descent;
    double c = std::cos(t.turn * kPi / 180), n = std::sin(t.turn * kPi / 180);
    Cell cell{s.text, 1e300, 1e300, -1e300, -1e300};
    for (double x : {left, right}) {
      for (double y : {top, bottom}) {
        double px = (t.x + x * c - y * n) * scale;
        double py = (t.y + x * n + y * c) * scale;
        cell.x0 = std::min(cell.x0, px);
        cell.x1 = std::max(cell.x1, px);
        cell.y0 = std::min(cell.y0, py);
        cell.y1 = std::max(cell.y1, py);
      }
    }
    cells.push_back(cell);
  }
  return cells;
}

// The pairs of cells that overlap by a pixel or more both ways: cells laid
// edge to edge only touch, and rows a frame unit (half a pixel) into each
// other, as MKPIC writes its two titles, do not show.
std::vector<std::string> Collisions(const Picture &p) {
  std::vector<Cell> cells = CellsOf(p);
  std::vector<std::string> found;
  for (size_t i = 0; i < cells.size(); i++) {
    for (size_t j = i + 1; j < cells.size(); j++) {
      const Cell &a = cells[i], &b = cells[j];
      double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
      double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (w >= 1 && h >= 1) {
        found.push_back("'" + a.text + "' and '" + b.text + "' overlap by " +
                        std::to_string(w) + " by " + std::to_string(h) +
                        " pixels");
      }
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string> &lines) {
  std::string all;
  for (const std::string &l : lines) {
    all += l + "\n";
  }
  return all;
}

} // namespace

// As 1-2-3 writes them: the X-axis title hangs below its point 120 units
// above the bottom (mode 0x02, centre top), the legend row stands on the
// bottom edge (mode 0x07, left bottom), both 60 units high; the cells meet.
TEST(TextCells, LegendRowUnderTheXTitleDoesNotCollide) {
  Picture p = PictureFor(PicBuilder()
                             .textSize(0, 60)
                             .move(1599, 120)
                             .text(0x02, "INFLATION (%)")
                             .move(895, 0)
                             .text(0x07, "ABOVE INFLATION")
                             .move(2295, 0)
                             .text(0x07, "TOTAL")
                             .end()
                             .take());
  ASSERT_EQ(CellsOf(p).size(), 3u);
  EXPECT_EQ(Joined(Collisions(p)), "");
  // The rows touch: the title's cell ends where the legends' begin.
  std::vector<Cell> cells = CellsOf(p);
  EXPECT_NEAR(cells[0].y1, cells[1].y0, 1e-6);
}

TEST(TextCells, NoTextsOfARealChartCollide) {
  std::string dir = RORAR_REAL_CHARTS;
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) {
    GTEST_SKIP() << "no folder " << dir << " (it is not part of the project)";
  }
  std::vector<std::string> names;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && (n.substr(n.size() - 4) == ".PIC" ||
                         n.substr(n.size() - 4) == ".pic")) {
      names.push_back(n);
    }
  }
  closedir(d);
  ASSERT_FALSE(names.empty()) << dir;
  for (const std::string &n : names) {
    std::string bytes;
    ASSERT_TRUE(rorar::test::FileBytes(dir + "/" + n, &bytes)) << n;
    Picture p = PictureFor(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(Joined(Collisions(p)), "") << n;
  }
}
