// plain_decoder.h - a PIC decoder written from the file format and the
// block reader's rules alone, one byte at a time with one next-byte step:
// the reference that the filter's fast paths must match exactly, in output
// calls and records, in checkpoints (positions included) and in the seeks
// and reads of the host file. Used by the equivalence test and by the fuzz
// driver.
#ifndef RORAR_TEST_PLAIN_DECODER_H
#define RORAR_TEST_PLAIN_DECODER_H

#include <cstring>
#include <vector>

#include "memfile.h"
#include "output_routines.h"
#include "rorar_udi.h"

namespace rorar::test {

using host::Call;
using test::FileOp;

// A file operation as the comparison sees it.
struct Op {
  FileOp::Kind kind;
  int32_t offset;     // seek target
  uint32_t delivered; // read
  bool operator==(const Op &o) const {
    // Comparing all three fields works for both kinds because the field a kind does not use is
    // recorded as 0.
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
    // The product's top 31 bits are the hash, so the same n and seed give the same pauses in every
    // run. With every = 1 the remainder is 0 for each n.
    uint64_t z = (n + seed) * 0x9E3779B97F4A7C15ull;
    return (z >> 33) % every == 0;
  }
};

// The plain decoder: the block reader's state, and every byte by one step.
class PlainDecoder {
public:
  // shortRead counts load() calls from 1, so 0 leaves the reads whole. The file is kept by
  // reference and must outlive the decoder.
  PlainDecoder(const std::vector<uint8_t> &file, uint32_t shortRead,
               uint32_t shortDeliver, PausePlan plan)
      : file_(file), shortRead_(shortRead), shortDeliver_(shortDeliver),
        plan_(plan) {}

  void open() {
    // These values place the current block at -4096 to -1, so seek(17) cannot find its target
    // there and has to load block 0. That leaves cursor_ at 17 and, for a full block, remaining_
    // at 4079.
    bufCount_ = 4096;
    nextBlock_ = 0;
    remaining_ = 0;
    cursor_ = 0;
    seek(17);
  }

  // Sets the position, text size, pen, brush and font that readOnce() sends first, so it has to
  // run before the first readOnce().
  void section() {
    save_.x = save_.y = 0;
    save_.charWidth = 120;
    save_.charHeight = 240;
    VectorHeader header = {20, 0, 2311, 3200, 0, 600, 600, 5, 0x00FFFFFFu};
    emit(SO_SECTIONTYPE, SO_SECTION_VECTOR, 0, nullptr);
    emit(SO_VECTORHEADER, 0, sizeof header, &header);
    // emit() copies records as raw bytes, so the whole record is cleared, not just the fields set
    // below.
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
        // The end point becomes the current position, so a following line starts where this one
        // ended.
        save_.x = word();
        save_.y = word();
        line.x2 = static_cast<int16_t>(save_.x);
        line.y2 = static_cast<int16_t>(save_.y);
        emit(SO_VECTOROBJECT, SO_OBJ_LINE, sizeof line, &line);
        if (pause()) {
          return false;
        }
      } else if (op == 0xAC) {
        // Only stored here; text() compares it with the font last sent and emits a new one if
        // needed.
        save_.charWidth = word();
        save_.charHeight = word();
      } else if (op == 0xA7) {
        next();
      } else if (op >= 0xB0 && op <= 0xBF) {
        static const VwColor kPalette[16] = {
            0x000000, 0xAA0000, 0x00AA00, 0xAAAA00, 0x0000AA, 0xAA00AA,
            0x0055AA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
            0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
        // The low four bits pick the entry: 0xB4 takes kPalette[4], 0x0000AA. Pen and brush change
        // together, so both records are sent.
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
        // The end of the data arrives here too, since next() returns -1, which matches no opcode.
        emit(SO_BREAK, SO_BREAK_EOF, 0, nullptr);
        return true;
      }
    }
  }

  PicSave checkpoint() {
    save_.position = tell();
    return save_;
  }

  // Pen, brush, font, align_ and the object count are not part of this and keep their present
  // values.
  void restore(const PicSave &save) {
    save_ = save;
    seek(save.position);
  }

  // Both logs only grow; nothing here clears them between calls.
  std::vector<Call> calls;
  std::vector<Op> ops;

private:
  // The refill: the next block, unless the last one was short.
  int32_t fill() {
    // Returning before the push keeps ops free of any seek or read once a short block has been
    // used up.
    if (bufCount_ < 4096) {
      return -1;
    }
    ops.push_back({FileOp::Seek, nextBlock_, 0});
    load(nextBlock_);
    if (bufCount_ < 1) {
      return -1;
    }
    // The first byte is handed out at once, so one fewer remains and the cursor already stands at
    // 1.
    remaining_ = bufCount_ - 1;
    cursor_ = 1;
    return block_[0];
  }

  // Reads the block at `start`, as the host file delivers it.
  void load(int32_t start) {
    reads_++;
    int64_t left = static_cast<int64_t>(file_.size()) - start;
    // A file of 10000 bytes gives 4096, 4096 and then 1808. A start at or past the end gives 0,
    // and the read is still recorded.
    uint32_t got = left <= 0 ? 0 : left > 4096 ? 4096 : uint32_t(left);
    if (reads_ == shortRead_ && got > shortDeliver_) {
      // A block cut short here looks like the last one to fill(), even if the file goes on.
      got = shortDeliver_;
    }
    if (got > 0) {
      std::memcpy(block_, file_.data() + start, got);
    }
    ops.push_back({FileOp::Read, 0, got});
    // Advances by a whole block even after a short read, so nextBlock_ - 4096 is the offset of
    // block_[0], which tell() and seek() rely on.
    nextBlock_ = start + 4096;
    bufCount_ = static_cast<int32_t>(got);
  }

  int32_t next() {
    // The count drops even at the end of the data, so each further call moves tell() one byte on.
    if (--remaining_ < 0) {
      return fill();
    }
    return block_[cursor_++];
  }

  uint16_t word() {
    // Two statements fix the order, high byte first. Past the end both bytes are -1, and the word
    // comes out as 0xFF00 - 1 = 0xFEFF.
    uint16_t high = static_cast<uint16_t>(next() * 256);
    return static_cast<uint16_t>(high + next());
  }

  // Just after open() on a full block: 4096 - 4096 + 4096 - 4079 = 17.
  int32_t tell() const { return nextBlock_ - 4096 + bufCount_ - remaining_; }

  void seek(int32_t to) {
    // A checkpoint is restored also after a read that delivered nothing;
    // positions before the file are refused.
    if (to < 0) {
      return;
    }
    int32_t start = nextBlock_ - 4096;
    // Inside the loaded block only the counters move, yet a seek to the next block is recorded.
    // After an empty read the range is empty, so the block is read again.
    if (to >= start && to < start + bufCount_) {
      remaining_ = bufCount_ - (to - start);
      cursor_ = to - start;
      ops.push_back({FileOp::Seek, nextBlock_, 0});
      return;
    }
    // Rounds down to a block: 5000 gives start 4096, cursor 904 and, in a full block, 3192
    // remaining. If the block ends before the target, remaining_ is zero or negative and next()
    // goes to fill() without touching block_.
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

  // The break is emitted for each object, whether or not the plan then pauses. restore() does not
  // turn objects_ back, so an object decoded again gets a new number.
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
      // Ends at a zero byte or at the end of the data (-1).
      if (c <= 0) {
        break;
      }
      // Characters beyond the limit are still read, so the next opcode is taken from after the
      // terminator.
      if (kept < VW_TEXT_AREA - 1) {
        record.text[kept++] = static_cast<char>(c);
      }
    }
    int high = mode >> 4;
    int16_t angle = high == 1 ? 2700 : high == 2 ? 1800 : high == 3 ? 900 : 0;
    // The width sent is 0, so a nonzero charWidth differs every time and the font precedes each
    // such text. With charWidth 0 it goes out only when height or angle changes.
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
    // For 9 to 15, align_ keeps the value of an earlier text and y is not lowered.
    if (low < 9) {
      align_ = kFlags[low];
      if (kLowered[low]) {
        int half = save_.charHeight / 2;
        // With charHeight 240, y = 500 becomes 380, while y = 100 becomes 0 instead of going
        // negative.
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
      // A copy is blackened so that pen_ keeps the colour to go back to after the outline.
      PenRecord black = pen_;
      black.color = 0;
      emit(SO_VECTORATTR, SO_ATTR_PEN, sizeof black, &black);
    }
    int16_t mode = outlined ? 2 : 1;
    emit(SO_VECTORATTR, SO_ATTR_POLYFILLMODE, 2, &mode);
    // The byte holds one less than the count: 0 means 1 point, 255 means 256. At the end of the
    // data -1 gives no points, and an empty list is emitted.
    int32_t points = next() + 1;
    int32_t kept = points < 128 ? points : 128;
    PolygonHeader header = {2, static_cast<int16_t>(kept)};
    emit(SO_VECTOROBJECT, SO_OBJ_BEGINPOLYGON, sizeof header, &header);
    PointItem list[128];
    for (int32_t i = 0; i < points; i++) {
      PointItem p;
      p.x = static_cast<int16_t>(word());
      p.y = static_cast<int16_t>(word());
      // Points past the 128th are read but dropped, which keeps the reader in step with the file.
      if (i < kept) {
        list[i] = p;
      }
    }
    emit(SO_VECTOROBJECT, SO_OBJ_POINTS, 4 * kept, list);
    emit(SO_VECTOROBJECT, SO_OBJ_ENDPOLYGON, 0, nullptr);
    if (pause()) {
      // The pen need not be put back here, because the next readOnce() begins by sending pen_.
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
    // Kept apart from the size, so a null record and an empty one compare as different.
    call.null = record == nullptr;
    if (record != nullptr && size > 0) {
      const uint8_t *p = static_cast<const uint8_t *>(record);
      // The bytes are copied now, so later changes to pen_ or font_ do not reach calls already
      // logged.
      call.bytes.assign(p, p + size);
    }
    calls.push_back(std::move(call));
  }

  const std::vector<uint8_t> &file_;
  uint32_t shortRead_, shortDeliver_;
  PausePlan plan_;
  uint8_t block_[4096] = {};
  // After a seek, cursor_ + remaining_ equals bufCount_, and next() keeps it so until the block
  // runs out.
  int32_t bufCount_ = 0, nextBlock_ = 0, remaining_ = 0, cursor_ = 0;
  uint32_t reads_ = 0;
  uint64_t objects_ = 0;
  uint16_t align_ = 0;
  PicSave save_{};
  PenRecord pen_{};
  BrushRecord brush_{};
  FontRecord font_{};
};

} // namespace rorar::test

#endif // RORAR_TEST_PLAIN_DECODER_H
