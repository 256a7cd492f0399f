#include "random_picture.h"

#include <string>
#include <utility>

#include "picbuild.h"

namespace rorar::test {
namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int below(int n) {
    return static_cast<int>(next() % static_cast<uint64_t>(n));
  }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool percent(int p) { return below(100) < p; }

private:
  uint64_t state_;
};

using Points = std::vector<std::pair<int, int>>;

std::string Label(Rng &rng, int length) {
  static const char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,%$-";
  std::string s(static_cast<size_t>(length), ' ');
  for (char &c : s) {
    c = kChars[rng.below(static_cast<int>(sizeof kChars) - 1)];
  }
  return s;
}

int X(Rng &rng) { return rng.below(3200); }
int Y(Rng &rng) { return rng.below(2311); }

// Mostly lines, with the moves, colours and skips of a line drawing.
void AddLines(PicBuilder &b, Rng &rng) {
  int r = rng.below(100);
  if (r < 85) {
    b.line(X(rng), Y(rng));
  } else if (r < 93) {
    b.move(X(rng), Y(rng));
  } else if (r < 98) {
    b.color(rng.below(16));
  } else {
    b.skip(static_cast<uint8_t>(rng.below(256)));
  }
}

Points RandomPoints(Rng &rng, int count) {
  Points points(static_cast<size_t>(count));
  for (auto &p : points) {
    p = {X(rng), Y(rng)};
  }
  return points;
}

// Polygons of 1 to 256 points, filled and outlined.
void AddPolygons(PicBuilder &b, Rng &rng) {
  if (rng.percent(10)) {
    b.color(rng.below(16));
  }
  b.polygon(RandomPoints(rng, rng.between(1, 256)), rng.percent(50));
}

// Texts of every alignment and angle, mostly short, some long, a few longer
// than the text record holds.
void AddTexts(PicBuilder &b, Rng &rng) {
  int r = rng.below(100);
  if (r < 8) {
    b.move(X(rng), Y(rng));
  } else if (r < 10) {
    b.textSize(rng.percent(50) ? 0 : 120, rng.between(60, 400));
  } else {
    int length = rng.percent(80)   ? rng.between(0, 24)
                 : rng.percent(95) ? rng.between(25, 200)
                                   : rng.between(201, 700);
    b.text(static_cast<uint8_t>(rng.below(256)), Label(rng, length));
  }
}

// A page of bar charts: axes and grid lines, bars, labels and a legend, a
// colour per series.
void AddChart(PicBuilder &b, Rng &rng) {
  int left = rng.between(100, 400), bottom = rng.between(100, 400);
  int right = left + rng.between(1500, 2700),
      top = bottom + rng.between(1200, 1800);
  b.color(0).textSize(120, 240);
  b.move(left, bottom).line(right, bottom).move(left, bottom).line(left, top);
  for (int y = bottom; y <= top; y += 200) {
    b.move(left - 20, y).line(right, y);
    b.move(left - 180, y).text(0x02, std::to_string(y - bottom));
  }
  int bars = rng.between(6, 24), series = rng.between(1, 4);
  int width = (right - left) / (bars * (series + 1));
  for (int i = 0; i < bars; i++) {
    int x = left + width / 2 + i * width * (series + 1);
    for (int s = 0; s < series; s++) {
      int x0 = x + s * width, h = rng.between(10, top - bottom);
      b.color(1 + s);
      b.polygon({{x0, bottom},
                 {x0, bottom + h},
                 {x0 + width, bottom + h},
                 {x0 + width, bottom}},
                s % 2 == 1);
    }
    b.move(x, bottom - 40).text(0x14, Label(rng, rng.between(2, 10)));
  }
  b.move(left, top + 120).textSize(0, 300).text(0x00, Label(rng, 30));
  for (int s = 0; s < series; s++) {
    b.color(1 + s).polygon({{right + 40, top - s * 100},
                            {right + 100, top - s * 100},
                            {right + 100, top - s * 100 - 60}});
    b.move(right + 120, top - s * 100)
        .text(0x08, Label(rng, rng.between(4, 16)));
  }
  if (rng.percent(30)) { // a line graph over the bars
    b.color(12).move(left, bottom + rng.below(top - bottom));
    for (int i = 0; i < bars; i++) {
      b.line(left + (i + 1) * (right - left) / bars,
             bottom + rng.below(top - bottom));
    }
  }
}

std::string AnyText(Rng &rng, int length) {
  std::string s(static_cast<size_t>(length), ' ');
  for (char &c : s) {
    c = static_cast<char>(rng.between(1, 255));
  }
  return s;
}

int Word(Rng &rng) { return rng.below(65536); }

// Every opcode with its operands over their whole range: moves and lines,
// text sizes (0 among them), colours, skipped bytes and runs of the skip
// opcode, texts of any mode and characters (a few longer than the text
// record holds), polygons filled and outlined (a few of more than 128
// points).
void AddEvery(PicBuilder &b, Rng &rng) {
  switch (rng.below(10)) {
  case 0:
    b.move(Word(rng), Word(rng));
    break;
  case 1:
  case 2:
    b.line(Word(rng), Word(rng));
    break;
  case 3:
    b.textSize(rng.percent(25) ? 0 : Word(rng), Word(rng));
    break;
  case 4:
    b.color(rng.below(16));
    break;
  case 5:
    b.skip(static_cast<uint8_t>(rng.below(256)));
    break;
  case 6:
  case 7: {
    int length = rng.percent(12) ? rng.below(1200) : rng.below(40);
    b.text(static_cast<uint8_t>(rng.below(256)), AnyText(rng, length));
    break;
  }
  case 8: {
    int count = rng.percent(25) ? rng.between(1, 256) : rng.between(1, 8);
    Points points(static_cast<size_t>(count));
    for (auto &p : points) {
      p = {Word(rng), Word(rng)};
    }
    b.polygon(points, rng.percent(50));
    break;
  }
  default:
    for (int i = rng.below(30); i > 0; i--) {
      b.skip(0xA7);
    }
    break;
  }
}

} // namespace

const char *MixName(Mix mix) {
  switch (mix) {
  case Mix::Lines:
    return "lines";
  case Mix::Polygons:
    return "polygons";
  case Mix::Texts:
    return "texts";
  case Mix::Chart:
    return "chart";
  case Mix::Every:
    return "every";
  }
  return "?";
}

std::vector<uint8_t> RandomPicture(Mix mix, size_t bytes, uint64_t seed) {
  Rng rng(seed * 4 + static_cast<uint64_t>(mix));
  PicBuilder b;
  while (b.size() + 1 < bytes) {
    switch (mix) {
    case Mix::Lines:
      AddLines(b, rng);
      break;
    case Mix::Polygons:
      AddPolygons(b, rng);
      break;
    case Mix::Texts:
      AddTexts(b, rng);
      break;
    case Mix::Chart:
      AddChart(b, rng);
      break;
    case Mix::Every:
      AddEvery(b, rng);
      break;
    }
  }
  return b.end().take();
}

} // namespace rorar::test
