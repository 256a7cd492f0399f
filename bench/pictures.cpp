/*
 * Generates pseudo-random pictures of roughly a requested size and serves byte vectors as
 * in-memory files through a table of routines. MakePicture seeds one generator and hands it, with
 * one builder, to the drawing routine of the chosen kind until the size is reached. Every draw
 * advances that shared state, so adding or reordering draws changes all the bytes that follow. The
 * file routines recover their LeanFile from the table's address, share its position, and count
 * reads and seeks for the benchmark to compare.
 */
#include "pictures.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "picbuild.h"

namespace rorar::bench {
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
    // n must be positive, as a zero would divide by zero.
    return static_cast<int>(next() % static_cast<uint64_t>(n));
  }
  // Both ends are included: between(6, 24) draws below(19) and adds 6.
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
    // sizeof counts the terminating null, so one is taken off to keep it out of labels.
    c = kChars[rng.below(static_cast<int>(sizeof kChars) - 1)];
  }
  return s;
}

int X(Rng &rng) { return rng.below(3200); }
int Y(Rng &rng) { return rng.below(2311); }

// Mostly lines, with the moves, colours and skips of a line drawing.
void AddLines(host::PicBuilder &b, Rng &rng) {
  int r = rng.below(100);
  // The thresholds are cumulative: 85% lines, 8% moves, 5% colours and 2% skips.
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
void AddPolygons(host::PicBuilder &b, Rng &rng) {
  if (rng.percent(10)) {
    b.color(rng.below(16));
  }
  b.polygon(RandomPoints(rng, rng.between(1, 256)), rng.percent(50));
}

// Texts of every alignment and angle, mostly short, some long, a few longer
// than the text record holds.
void AddTexts(host::PicBuilder &b, Rng &rng) {
  int r = rng.below(100);
  if (r < 8) {
    b.move(X(rng), Y(rng));
  } else if (r < 10) {
    b.textSize(rng.percent(50) ? 0 : 120, rng.between(60, 400));
  } else {
    // The second percentage applies to what the first leaves: 80% short, 19% medium and 1% long.
    int length = rng.percent(80)   ? rng.between(0, 24)
                 : rng.percent(95) ? rng.between(25, 200)
                                   : rng.between(201, 700);
    b.text(static_cast<uint8_t>(rng.below(256)), Label(rng, length));
  }
}

// A page of bar charts: axes and grid lines, bars, labels and a legend, a
// colour per series.
void AddChart(host::PicBuilder &b, Rng &rng) {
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
  // Each group takes one width per series plus one as a gap. With 10 groups of 3 series across
  // 2400 units, a bar is 2400 / 40 = 60 wide and groups start 240 apart.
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
      // Multiplying before dividing makes the last point land exactly on the right edge.
      b.line(left + (i + 1) * (right - left) / bars,
             bottom + rng.below(top - bottom));
    }
  }
}

} // namespace

const char *PictureName(Picture picture) {
  switch (picture) {
  case Picture::Lines:
    return "lines";
  case Picture::Polygons:
    return "polygons";
  case Picture::Texts:
    return "texts";
  case Picture::Chart:
    return "chart";
  }
  return "?";
}

std::vector<uint8_t> MakePicture(Picture picture, size_t bytes, uint64_t seed) {
  // The kind is mixed in so that one seed starts each kind from a different state.
  Rng rng(seed * 4 + static_cast<uint64_t>(picture));
  host::PicBuilder b;
  // Steps are never cut short, so a picture can exceed the requested size, for Chart by most of a
  // page.
  while (b.size() + 1 < bytes) {
    switch (picture) {
    case Picture::Lines:
      AddLines(b, rng);
      break;
    case Picture::Polygons:
      AddPolygons(b, rng);
      break;
    case Picture::Texts:
      AddTexts(b, rng);
      break;
    case Picture::Chart:
      AddChart(b, rng);
      break;
    }
  }
  return b.end().take();
}

namespace {

// The cast relies on base being the first member of LeanFile.
LeanFile *Self(BlockFile *file) { return reinterpret_cast<LeanFile *>(file); }

int32_t LeanClose(BlockFile *) { return 0; }

int32_t LeanRead(BlockFile *file, void *dst, uint32_t wanted,
                 uint32_t *delivered) {
  LeanFile *f = Self(file);
  f->reads++;
  // A seek may leave the position past the end; clamping to zero turns that into an empty read,
  // which still succeeds and is counted. With 5000 bytes and position 4096, asking for 4096
  // delivers 904.
  int64_t left = std::max<int64_t>(0, f->size - f->position);
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, wanted));
  if (n > 0) {
    std::memcpy(dst, f->data + f->position, n);
  }
  f->position += n;
  *delivered = n;
  return 0;
}

int32_t LeanSeek(BlockFile *file, uint32_t origin, int32_t offset) {
  LeanFile *f = Self(file);
  f->seeks++;
  int64_t base = origin == VwSeekEnd   ? f->size
                 : origin == VwSeekCur ? f->position
                                       : 0;
  // A target before the start is refused and the position stays put, though the seek has been
  // counted.
  if (base + offset < 0) {
    return -1;
  }
  f->position = base + offset;
  return 0;
}

int32_t LeanTell(BlockFile *file, int32_t *position) {
  *position = static_cast<int32_t>(Self(file)->position);
  return 0;
}

int32_t LeanOpen(BlockFile **, int32_t, const void *, int32_t) { return -1; }

} // namespace

// Keeps a pointer to the vector's bytes without copying, so the vector must outlive this object
// and not be resized meanwhile.
LeanFile::LeanFile(const std::vector<uint8_t> &bytes)
    : base{&LeanClose, &LeanRead, nullptr,  &LeanSeek,
           &LeanTell,  nullptr,   &LeanOpen},
      data(bytes.data()), size(static_cast<int64_t>(bytes.size())) {}

} // namespace rorar::bench
