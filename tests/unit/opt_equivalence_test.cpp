// The decoder's fast paths (operands taken several bytes at a time, strings
// located and copied in bulk, points converted in bulk, skipped points passed
// over) must give exactly what a plain decoder gives that takes every byte
// with one next-byte step: the same output calls and records, the same
// checkpoints (positions included) at every pause, and the same seeks and
// reads of the host file. The plain decoder here is written from the file
// format and the block reader's rules alone, one byte at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "linked.h"
#include "memfile.h"
#include "picbuild.h"
#include "recorder.h"
#include "session.h"

namespace rorar {
namespace {

using host::Call;
using host::FileOp;

// A file operation as the comparison sees it.
struct Op {
  FileOp::Kind kind;
  int32_t offset;     // seek target
  uint32_t delivered; // read
  bool operator==(const Op &o) const {
    return kind == o.kind && offset == o.offset && delivered == o.delivered;
  }
};

// When the host pauses: after the n-th drawing object, by a hash of n.
struct PausePlan {
  uint32_t every = 0; // 0: never; 1: after every object; k: about 1 in k
  uint64_t seed = 0;
  bool pauseAfter(uint64_t n) const {
    if (every == 0) {
      return false;
    }
    uint64_t z = (n + seed) * 0x9E3779B97F4A7C15ull;
    return (z >> 33) % every == 0;
  }
};

// The plain decoder: the block reader's state, and every byte by one step.
class PlainDecoder {
public:
  PlainDecoder(const std::vector<uint8_t> &file, uint32_t shortRead,
               uint32_t shortDeliver, PausePlan plan)
      : file_(file), shortRead_(shortRead), shortDeliver_(shortDeliver),
        plan_(plan) {}

  void open() {
    bufCount_ = 4096;
    nextBlock_ = 0;
    remaining_ = 0;
    cursor_ = 0;
    seek(17);
  }

  void section() {
    save_.x = save_.y = 0;
    save_.charWidth = 120;
    save_.charHeight = 240;
    VectorHeader header = {20, 0, 2311, 3200, 0, 600, 600, 5, 0x00FFFFFFu};
    emit(SO_SECTIONTYPE, SO_SECTION_VECTOR, 0, nullptr);
    emit(SO_VECTORHEADER, 0, sizeof header, &header);
    std::memset(&font_, 0, sizeof font_);
    font_.weight = 400;
    font_.pitchAndFamily = 16;
    pen_ = PenRecord{0, 1, 1, 0, 0};
    brush_.color = 0;
  }

  // One read call; true when the picture ended in it.
  bool readOnce() {
    int16_t one = 1;
    emit(SO_VECTORATTR, SO_ATTR_BKMODE, 2, &one);
    emit(SO_VECTORATTR, SO_ATTR_PEN, sizeof pen_, &pen_);
    emit(SO_VECTORATTR, SO_ATTR_FONT, sizeof font_, &font_);
    emit(SO_VECTORATTR, SO_ATTR_BRUSH, sizeof brush_, &brush_);
    for (;;) {
      int32_t op = next();
      if (op == 0xA0) {
        save_.x = word();
        save_.y = word();
      } else if (op == 0xA2) {
        LineRecord line;
        line.x1 = static_cast<int16_t>(save_.x);
        line.y1 = static_cast<int16_t>(save_.y);
        save_.x = word();
        save_.y = word();
        line.x2 = static_cast<int16_t>(save_.x);
        line.y2 = static_cast<int16_t>(save_.y);
        emit(SO_VECTOROBJECT, SO_OBJ_LINE, sizeof line, &line);
        if (pause()) {
          return false;
        }
      } else if (op == 0xAC) {
        save_.charWidth = word();
        save_.charHeight = word();
      } else if (op == 0xA7) {
        next();
      } else if (op >= 0xB0 && op <= 0xBF) {
        static const VwColor kPalette[16] = {
            0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA,
            0x0055AA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
            0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
        brush_.color = pen_.color = kPalette[op & 15];
        emit(SO_VECTORATTR, SO_ATTR_PEN, sizeof pen_, &pen_);
        emit(SO_VECTORATTR, SO_ATTR_BRUSH, sizeof brush_, &brush_);
      } else if (op == 0xA8) {
        text();
        if (pause()) {
          return false;
        }
      } else if (op == 0x30 || op == 0xD0) {
        if (polygon(op == 0xD0)) {
          return false;
        }
      } else {
        emit(SO_BREAK, SO_BREAK_EOF, 0, nullptr);
        return true;
      }
    }
  }

  PicSave checkpoint() {
    save_.position = tell();
    return save_;
  }

  void restore(const PicSave &save) {
    save_ = save;
    seek(save.position);
  }

  std::vector<Call> calls;
  std::vector<Op> ops;

private:
  // The refill: the next block, unless the last one was short.
  int32_t fill() {
    if (bufCount_ < 4096) {
      return -1;
    }
    ops.push_back({FileOp::Seek, nextBlock_, 0});
    load(nextBlock_);
    if (bufCount_ < 1) {
      return -1;
    }
    remaining_ = bufCount_ - 1;
    cursor_ = 1;
    return block_[0];
  }

  // Reads the block at `start`, as the host file delivers it.
  void load(int32_t start) {
    reads_++;
    int64_t left = static_cast<int64_t>(file_.size()) - start;
    uint32_t got = left <= 0 ? 0 : left > 4096 ? 4096 : uint32_t(left);
    if (reads_ == shortRead_ && got > shortDeliver_) {
      got = shortDeliver_;
    }
    std::memcpy(block_, file_.data() + (got > 0 ? start : 0), got);
    ops.push_back({FileOp::Read, 0, got});
    nextBlock_ = start + 4096;
    bufCount_ = static_cast<int32_t>(got);
  }

  int32_t next() {
    if (--remaining_ < 0) {
      return fill();
    }
    return block_[cursor_++];
  }

  uint16_t word() {
    uint16_t high = static_cast<uint16_t>(next() * 256);
    return static_cast<uint16_t>(high + next());
  }

  int32_t tell() const { return nextBlock_ - 4096 + bufCount_ - remaining_; }

  void seek(int32_t to) {
    // A checkpoint is restored also after a read that delivered nothing;
    // positions before the file are refused.
    if (to < 0) {
      return;
    }
    int32_t start = nextBlock_ - 4096;
    if (to >= start && to < start + bufCount_) {
      remaining_ = bufCount_ - (to - start);
      cursor_ = to - start;
      ops.push_back({FileOp::Seek, nextBlock_, 0});
      return;
    }
    start = to / 4096 * 4096;
    ops.push_back({FileOp::Seek, start, 0});
    load(start);
    if (bufCount_ < 1) {
      remaining_ = 0;
      cursor_ = 0;
      return;
    }
    remaining_ = bufCount_ - (to - start);
    cursor_ = to - start;
  }

  bool pause() {
    objects_++;
    emit(SO_BREAK, SO_BREAK_OBJECT, 0, nullptr);
    return plan_.pauseAfter(objects_);
  }

  void text() {
    int32_t mode = next() & 0xFF;
    TextRecord record{};
    uint16_t kept = 0;
    for (;;) {
      int32_t c = next();
      if (c <= 0) {
        break;
      }
      if (kept < VW_TEXT_AREA - 1) {
        record.text[kept++] = static_cast<char>(c);
      }
    }
    int high = mode >> 4;
    int16_t angle = high == 1 ? 2700 : high == 2 ? 1800 : high == 3 ? 900 : 0;
    if (static_cast<uint16_t>(font_.width) != save_.charWidth ||
        static_cast<uint16_t>(font_.height) != save_.charHeight ||
        font_.orientation != angle) {
      font_.escapement = font_.orientation = angle;
      font_.width = 0;
      font_.height = static_cast<int16_t>(save_.charHeight);
      emit(SO_VECTORATTR, SO_ATTR_FONT, sizeof font_, &font_);
    }
    static const uint8_t kFlags[9] = {14, 8, 6, 10, 14, 0, 2, 8, 10};
    static const bool kLowered[9] = {true,  true,  false, true, false,
                                     false, false, false, false};
    record.head.x = static_cast<int16_t>(save_.x);
    record.head.y = static_cast<int16_t>(save_.y);
    int low = mode & 15;
    if (low < 9) {
      align_ = kFlags[low];
      if (kLowered[low]) {
        int half = save_.charHeight / 2;
        record.head.y = record.head.y > half
                            ? static_cast<int16_t>(record.head.y - half)
                            : int16_t{0};
      }
    }
    record.head.align = align_;
    record.head.count = kept;
    emit(SO_VECTOROBJECT, SO_OBJ_TEXT, 8 + kept, &record);
  }

  bool polygon(bool outlined) {
    if (outlined) {
      PenRecord black = pen_;
      black.color = 0;
      emit(SO_VECTORATTR, SO_ATTR_PEN, sizeof black, &black);
    }
    int16_t mode = outlined ? 2 : 1;
    emit(SO_VECTORATTR, SO_ATTR_POLYFILLMODE, 2, &mode);
    int32_t points = next() + 1;
    int32_t kept = points < 128 ? points : 128;
    PolygonHeader header = {2, static_cast<int16_t>(kept)};
    emit(SO_VECTOROBJECT, SO_OBJ_BEGINPOLYGON, sizeof header, &header);
    PointItem list[128];
    for (int32_t i = 0; i < points; i++) {
      PointItem p;
      p.x = static_cast<int16_t>(word());
      p.y = static_cast<int16_t>(word());
      if (i < kept) {
        list[i] = p;
      }
    }
    emit(SO_VECTOROBJECT, SO_OBJ_POINTS, 4 * kept, list);
    emit(SO_VECTOROBJECT, SO_OBJ_ENDPOLYGON, 0, nullptr);
    if (pause()) {
      return true;
    }
    if (outlined) {
      emit(SO_VECTORATTR, SO_ATTR_PEN, sizeof pen_, &pen_);
    }
    return false;
  }

  void emit(int routine, int32_t code, int32_t size, const void *record) {
    Call call;
    call.routine = routine;
    call.code = code;
    call.size = size;
    call.null = record == nullptr;
    if (record != nullptr && size > 0) {
      const uint8_t *p = static_cast<const uint8_t *>(record);
      call.bytes.assign(p, p + size);
    }
    calls.push_back(std::move(call));
  }

  const std::vector<uint8_t> &file_;
  uint32_t shortRead_, shortDeliver_;
  PausePlan plan_;
  uint8_t block_[4096] = {};
  int32_t bufCount_ = 0, nextBlock_ = 0, remaining_ = 0, cursor_ = 0;
  uint32_t reads_ = 0;
  uint64_t objects_ = 0;
  uint16_t align_ = 0;
  PicSave save_{};
  PenRecord pen_{};
  BrushRecord brush_{};
  FontRecord font_{};
};

// The filter behind the same three calls as the plain decoder.
class FilterDriver {
public:
  FilterDriver(const std::vector<uint8_t> &file, uint32_t shortRead,
               uint32_t shortDeliver, PausePlan plan)
      : memfile_(file), session_(test::Api(), memfile_.file(), recorder_) {
    memfile_.readFault.nth = shortRead;
    memfile_.readFault.deliver = shortDeliver;
    memfile_.readFault.fail = false;
    recorder_.pauseAfter = [plan](uint64_t n) -> int32_t {
      return plan.pauseAfter(n) ? 1 : 0;
    };
    memfile_.clearLog();
  }
  void open() { ASSERT_EQ(session_.open(), VW_OK); }
  void section() { session_.section(); }
  bool readOnce() { return session_.readOnce(); }
  PicSave checkpoint() {
    host::SaveArea area = session_.checkpoint();
    PicSave save;
    std::memcpy(&save, area.data(), sizeof save);
    return save;
  }
  void restore(const PicSave &save) {
    host::SaveArea area;
    std::memcpy(area.data(), &save, sizeof save);
    session_.restore(area);
  }
  const std::vector<Call> &calls() const { return recorder_.calls; }
  std::vector<Op> ops() const {
    std::vector<Op> out;
    for (const FileOp &op : memfile_.log) {
      if (op.kind == FileOp::Seek) {
        out.push_back({FileOp::Seek, op.offset, 0});
      } else if (op.kind == FileOp::Read) {
        out.push_back({FileOp::Read, 0, op.delivered});
      }
    }
    return out;
  }

private:
  host::MemFile memfile_;
  host::Recorder recorder_;
  host::Session session_;
};

bool SameSave(const PicSave &a, const PicSave &b) {
  return a.position == b.position && a.x == b.x && a.y == b.y &&
         a.charWidth == b.charWidth && a.charHeight == b.charHeight;
}

// Reads the picture to its end and once more, taking a checkpoint at every
// pause and now and then going back to an earlier one.
template <typename Driver>
std::vector<PicSave> Drive(Driver &d, uint64_t seed, bool restores) {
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
  std::vector<PicSave> plainSaves = Drive(plain, plan.seed, restores);
  std::vector<PicSave> filterSaves = Drive(filter, plan.seed, restores);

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
        << "call " << i << ": expected " << host::Describe(plain.calls[i])
        << ", given " << host::Describe(got[i]);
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
  std::mt19937_64 rng(seed);
  host::PicBuilder b;
  while (b.size() < size) {
    switch (rng() % 9) {
    case 0:
      b.move(int(rng() % 65536), int(rng() % 65536));
      break;
    case 1:
    case 2:
      b.line(int(rng() % 65536), int(rng() % 65536));
      break;
    case 3:
      b.textSize(rng() % 4 == 0 ? 0 : int(rng() % 65536), int(rng() % 65536));
      break;
    case 4:
      b.skip(static_cast<uint8_t>(rng()));
      b.color(int(rng() % 16));
      break;
    case 5:
    case 6: {
      size_t length = rng() % 8 == 0 ? rng() % 1200 : rng() % 40;
      b.text(static_cast<uint8_t>(rng()), SomeText(rng, length));
      break;
    }
    default: {
      int count = rng() % 4 == 0 ? int(rng() % 256) + 1 : int(rng() % 8) + 1;
      b.polygon(SomePoints(rng, count), rng() % 2 == 0);
    }
    }
  }
  return b.end().take();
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
std::vector<uint8_t> At(size_t at, const host::PicBuilder &what) {
  host::PicBuilder b;
  b.padTo(at);
  b.bytes(std::vector<uint8_t>(what.data().begin() + 17, what.data().end()));
  return b.end().take();
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::mt19937_64 rng(7);
  host::PicBuilder longText(true), bigPolygon(true), line(true);
  longText.text(0x13, SomeText(rng, 700)).text(0x02, SomeText(rng, 3));
  bigPolygon.polygon(SomePoints(rng, 256), true).line(5, 6);
  line.line(0x1234, 0x5678).move(1, 2).textSize(0, 99);
  // Strings of every length up to 64, then on to 600, and the lengths where
  // the ways of reading a string hand over: whole 64-byte windows, the last
  // window that fits the record, the record's 505 characters.
  host::PicBuilder lengths(true);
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
