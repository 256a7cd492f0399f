/*
 * Composes a fixed list of named pictures, and a separate list of control strings to combine with
 * them. The pictures run from a cut header through single features to sizes around the 4096-byte
 * block edges, and end with random ones.
 */
#include "seeds.h"

#include "picbuild.h"
#include "random_picture.h"

namespace rorar::fuzz {

namespace {

// A small generator of its own, so that pictures are the same everywhere.
struct Lcg {
  // Unsigned arithmetic wraps at 32 bits, which serves as the modulus. The low 8 bits are dropped
  // because they repeat soonest: the lowest simply alternates.
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Gives 0 to n - 1, so n must not be 0; 24-bit values always fit an int.
  int below(uint32_t n) { return static_cast<int>(next() % n); }
};

// Coordinates stay inside the 3200 by 2311 frame, at most 3199 and 2310.
std::vector<std::pair<int, int>> Points(Lcg &r, int count) {
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < count; i++) {
    points.emplace_back(r.below(3200), r.below(2311));
  }
  return points;
}

} // namespace

std::vector<NameAndBytes> SeedPictures() {
  using test::PicBuilder;
  std::vector<NameAndBytes> out;
  out.emplace_back("empty", PicBuilder().take());
  // Only 9 of the 17 header bytes, so the input stops inside the header.
  out.emplace_back("short-header", std::vector<uint8_t>(host::kPicHeader,
                                                        host::kPicHeader + 9));
  out.emplace_back("every-opcode", PicBuilder()
                                       .move(100, 200)
                                       .line(300, 400)
                                       .textSize(60, 120)
                                       .skip(0x30)
                                       .color(4)
                                       .text(0x10, "Sales")
                                       .polygon({{1, 2}, {3, 4}, {5, 6}})
                                       .polygon({{7, 8}, {9, 10}}, true)
                                       .end(0xFF)
                                       .line(1, 1)
                                       .take());
  PicBuilder texts;
  for (int mode : {0x00, 0x01, 0x03, 0x08, 0x09, 0x1F, 0x22, 0x35, 0xF4}) {
    // The label shows the mode in decimal: 0x35 draws "Q53".
    texts.text(static_cast<uint8_t>(mode), "Q" + std::to_string(mode));
  }
  texts.text(0, std::string(600, 'x')).text(0x12, "cut", false);
  out.emplace_back("texts", texts.take());
  // This generator also feeds the polygon of "block-edges" below, so changing the number of draws
  // here changes that picture too.
  Lcg r{7};
  out.emplace_back("big-polygons", PicBuilder()
                                       .polygon(Points(r, 200))
                                       .polygon(Points(r, 256), true)
                                       .rawPolygon(90, Points(r, 10))
                                       .take());
  // One whole block, one block and 904 bytes, and two whole blocks.
  for (size_t size : {4096u, 5000u, 8192u}) {
    out.emplace_back("padded-" + std::to_string(size),
                     PicBuilder().line(5, 5).padTo(size).take());
  }
  // Objects whose operands cross the block edges.
  PicBuilder across;
  // Offsets count from the start of the picture and must rise: 2 bytes before 4096, 2 before 8192,
  // then 3 before 12288.
  across.padTo(4094).line(10, 20).padTo(8190).text(0, "edge");
  across.padTo(12285).polygon(Points(r, 20), true).end();
  out.emplace_back("block-edges", across.take());
  out.emplace_back("random-small",
                   test::RandomPicture(test::Mix::Every, 600, 1));
  // 9000 bytes pass 8192 and so reach a third block.
  out.emplace_back("random-blocks",
                   test::RandomPicture(test::Mix::Every, 9000, 2));
  return out;
}

// Fields go by position, so each entry has five bytes. Shifts bind tighter than `|`: `2 | 3 << 2`
// is 14, policy 2 with 3 rewinds.
std::vector<NameAndBytes> SeedControls() {
  // Bytes: pauses; policy, rewinds and flags; fault and its call; amount;
  // damaged save record.
  return {{"plain", {0, 0, 0, 0, 0}},
          {"pause-restore", {0xFF, 1, 0, 0, 0}},
          {"rewind", {0x5A, 2 | 3 << 2, 0, 0, 0}},
          {"move", {0xFF, 3, 0, 77, 0}},
          {"read-short", {0x0F, 0x40, 1 | 2 << 3, 60, 0}},
          {"seek-fail", {0xFF, 1 | 0x20, 2 | 3 << 3, 0, 0}},
          {"start", {0x33, 0, 4, 9, 0}},
          {"tamper", {0x11, 1, 0, 0, 2}}};
}

} // namespace rorar::fuzz
