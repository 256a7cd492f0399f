// The decoder's fast paths (operands taken several bytes at a time, strings
// located and copied in bulk, points converted in bulk, skipped points passed
// over) must give exactly what a plain decoder gives that takes every byte
// with one next-byte step: the same output calls and records, the same
// checkpoints (positions included) at every pause, and the same seeks and
// reads of the host file (the plain decoder is in plain_decoder.h).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "instance.h"
#include "linked.h"
#include "memfile.h"
#include "output_routines.h"
#include "picbuild.h"
#include "plain_decoder.h"
#include "random_picture.h"
#include "session.h"

namespace rorar {
namespace {

using host::Call;
using test::FileOp;
using test::Op;
using test::PausePlan;
using test::PlainDecoder;

// The filter behind the same three calls as the plain decoder.
class FilterDriver {
public:
  FilterDriver(const std::vector<uint8_t> &file, uint32_t shortRead,
               uint32_t shortDeliver, PausePlan plan)
      : t_(file) {
    t_.file.readFault.nth = shortRead;
    t_.file.readFault.deliver = shortDeliver;
    t_.file.readFault.fail = false;
    t_.rec.pauseAfter = [plan](uint64_t n) -> int32_t {
      return plan.pauseAfter(n) ? 1 : 0;
    };
    t_.file.clearLog();
  }
  void open() { ASSERT_EQ(t_.s.open(), VW_OK); }
  void section() { t_.s.section(); }
  bool readOnce() { return t_.s.readOnce(); }
  PicSave checkpoint() { return t_.s.checkpoint(); }
  void restore(const PicSave &save) { t_.s.restore(save); }
  const std::vector<Call> &calls() const { return t_.rec.calls; }
  std::vector<Op> ops() const {
    std::vector<Op> out;
    for (const FileOp &op : t_.file.log) {
      if (op.kind == FileOp::Seek) {
        out.push_back({FileOp::Seek, op.offset, 0});
      } else if (op.kind == FileOp::Read) {
        out.push_back({FileOp::Read, 0, op.delivered});
      }
    }
    return out;
  }

private:
  test::Instance t_;
};

bool SameSave(const PicSave &a, const PicSave &b) {
  return a.position == b.position && a.x == b.x && a.y == b.y &&
         a.charWidth == b.charWidth && a.charHeight == b.charHeight;
}

// Reads the picture to its end and once more, taking a checkpoint at every
// pause and now and then going back to an earlier one.
template <typename Driver>
std::vector<PicSave> ReadThrough(Driver &d, uint64_t seed, bool restores) {
  std::mt19937_64 rng(seed);
  std::vector<PicSave> taken;
  int restoresLeft = restores ? 40 : 0;
  bool ended = false;
  d.open();
  d.section();
  for (int call = 0; call < 200000; call++) {
    bool endedNow = d.readOnce();
    PicSave save = d.checkpoint();
    taken.push_back(save);
    if (endedNow) {
      if (ended) {
        break; // read once more after the end, then stop
      }
      ended = true;
    }
    if (restoresLeft > 0 && rng() % 3 == 0) {
      restoresLeft--;
      d.restore(taken[rng() % taken.size()]);
      ended = false;
    }
  }
  return taken;
}

struct Case {
  const char *name;
  std::vector<uint8_t> file;
  uint32_t shortRead = 0, shortDeliver = 0; // the n-th read comes up short
};

void ExpectSame(const Case &c, PausePlan plan, bool restores) {
  SCOPED_TRACE(std::string(c.name) + " pause 1 in " +
               std::to_string(plan.every) + (restores ? " with restores" : ""));
  PlainDecoder plain(c.file, c.shortRead, c.shortDeliver, plan);
  FilterDriver filter(c.file, c.shortRead, c.shortDeliver, plan);
  std::vector<PicSave> plainSaves = ReadThrough(plain, plan.seed, restores);
  std::vector<PicSave> filterSaves = ReadThrough(filter, plan.seed, restores);

  ASSERT_EQ(plainSaves.size(), filterSaves.size());
  for (size_t i = 0; i < plainSaves.size(); i++) {
    ASSERT_TRUE(SameSave(plainSaves[i], filterSaves[i]))
        << "checkpoint " << i << ": position " << plainSaves[i].position
        << " expected, " << filterSaves[i].position << " given";
  }
  const std::vector<Call> &got = filter.calls();
  ASSERT_EQ(plain.calls.size(), got.size());
  for (size_t i = 0; i < got.size(); i++) {
    ASSERT_TRUE(plain.calls[i] == got[i])
        << "call " << i << ": expected " << test::Describe(plain.calls[i])
        << ", given " << test::Describe(got[i]);
  }
  std::vector<Op> ops = filter.ops();
  ASSERT_EQ(plain.ops.size(), ops.size());
  for (size_t i = 0; i < ops.size(); i++) {
    ASSERT_TRUE(plain.ops[i] == ops[i]) << "file operation " << i;
  }
}

using Points = std::vector<std::pair<int, int>>;

Points SomePoints(std::mt19937_64 &rng, int count) {
  Points points;
  for (int i = 0; i < count; i++) {
    points.push_back({int(rng() % 65536), int(rng() % 65536)});
  }
  return points;
}

std::string SomeText(std::mt19937_64 &rng, size_t length) {
  std::string s;
  for (size_t i = 0; i < length; i++) {
    s.push_back(static_cast<char>(1 + rng() % 255));
  }
  return s;
}

// A well-formed picture of about `size` bytes, every opcode in it.
std::vector<uint8_t> Composed(uint64_t seed, size_t size) {
  return test::RandomPicture(test::Mix::Every, size, seed);
}

// Random bytes, weighted towards the opcodes so that the pictures go on.
std::vector<uint8_t> Soup(uint64_t seed, size_t size) {
  static const uint8_t kOps[] = {0xA0, 0xA2, 0xAC, 0xA7, 0xA8,
                                 0x30, 0xD0, 0xB3, 0xBF};
  std::mt19937_64 rng(seed);
  std::vector<uint8_t> bytes(host::kPicHeader, host::kPicHeader + 17);
  while (bytes.size() < size) {
    uint64_t r = rng();
    bytes.push_back(r % 3 == 0 ? kOps[(r >> 8) % sizeof kOps]
                               : static_cast<uint8_t>(r >> 16));
  }
  return bytes;
}

// Cuts a composed picture at `size` bytes: the end comes in the middle of
// an operand, a string or a polygon.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Puts `what` so that its first byte lands at `at`, padding before it.
std::vector<uint8_t> At(size_t at, const test::PicBuilder &what) {
  test::PicBuilder b;
  b.padTo(at);
  b.bytes(std::vector<uint8_t>(what.data().begin() + 17, what.data().end()));
  return b.end().take();
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::mt19937_64 rng(7);
  test::PicBuilder longText(true), bigPolygon(true), line(true);
  longText.text(0x13, SomeText(rng, 700)).text(0x02, SomeText(rng, 3));
  bigPolygon.polygon(SomePoints(rng, 256), true).line(5, 6);
  line.line(0x1234, 0x5678).move(1, 2).textSize(0, 99);
  // Strings of every length up to 64, then on to 600, and the lengths where
  // the ways of reading a string hand over: whole 64-byte windows, the last
  // window that fits the record, the record's 505 characters.
  test::PicBuilder lengths(true);
  std::vector<size_t> sizes;
  for (size_t length = 0; length <= 600; length += length < 64 ? 1 : 37) {
    sizes.push_back(length);
  }
  for (size_t length :
       {127, 128, 129, 441, 442, 447, 448, 449, 504, 505, 506}) {
    sizes.push_back(length);
  }
  for (size_t length : sizes) {
    lengths.text(static_cast<uint8_t>(length), SomeText(rng, length));
  }
  // Every operand, string and polygon across the first block boundary.
  for (size_t at = 4086; at <= 4096; at++) {
    cases.push_back({"line at block end", At(at, line)});
  }
  for (size_t at : {3400, 3800, 4090, 4095, 4096}) {
    cases.push_back({"long text at block end", At(at, longText)});
    cases.push_back({"big polygon at block end", At(at, bigPolygon)});
  }
  for (size_t at : {17, 4000, 4070, 4090}) {
    cases.push_back({"strings of every length", At(at, lengths)});
  }
  cases.push_back({"composed", Composed(1, 60000)});
  cases.push_back({"composed, 2 blocks exactly", Composed(2, 8192)});
  cases.back().file.resize(8192);
  for (size_t cut : {4096, 4097, 5000, 9000, 12287}) {
    cases.push_back({"composed, cut", Cut(Composed(3, 20000), cut)});
  }
  cases.push_back({"cut in a long text", Cut(At(4000, longText), 4300)});
  cases.push_back({"cut in a big polygon", Cut(At(4000, bigPolygon), 4500)});
  cases.push_back({"short read", Composed(4, 30000), 3, 1000});
  cases.push_back({"empty read", Composed(5, 30000), 2, 0});
  for (uint64_t seed = 1; seed <= 12; seed++) {
    cases.push_back({"soup", Soup(seed, 4096 * (1 + seed % 4) + seed)});
  }
  return cases;
}

TEST(OptimisedDecoder, MatchesPlainDecoderAtEveryPausePattern) {
  for (const Case &c : Cases()) {
    for (uint32_t every : {0u, 1u, 7u}) {
      ExpectSame(c, PausePlan{every, c.file.size()}, every != 0);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
}

} // namespace
} // namespace rorar
