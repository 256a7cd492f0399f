// The block reader, seen through the stream routines: whole blocks of 4096
// bytes at multiples of 4096, big-endian operands at the end of the data,
// checkpoints across block boundaries, seeks inside and outside the
// buffered block, and the end of the data staying the end.
#include <gtest/gtest.h>

#include <cstring>

#include "pic_test.h"
#include "vs_pic/vs_proc.h"

namespace rorar::test {
namespace {

TEST(BlockReader, FileOf4096Bytes) {
  Bytes pic = test::PicBuilder().line(1, 2).padTo(4096).take();
  ASSERT_EQ(pic.size(), 4096u);
  DrawingRun p = Draw(pic);
  EXPECT_EQ(p.calls, Seq({Preamble(),
                          {Obj(SO_OBJ_LINE, Line(0, 0, 1, 2))},
                          {Break(10), Break(2)}}));
  EXPECT_EQ(Ops(p.fileLog),
            "seek(0,0) read(4096)=4096 seek(0,4096) read(4096)=0");
}

// Reaching the end of a file whose length is a multiple of 4096 leaves no
// byte in the buffer; a checkpoint is still restored from there.
TEST(BlockReader, RestoreAfterTheEndOfA4096ByteFile) {
  Instance t(Checked(test::PicBuilder().line(1, 2).padTo(4096).take()));
  EXPECT_EQ(t.start(), 0);
  PicSave start = t.s.checkpoint();
  auto first = t.drawRest();
  ASSERT_EQ(first.size(), 1u);
  // A saved position past the end fails quietly, and the end stays.
  t.seekTo(5000);
  EXPECT_TRUE(t.drawRest().empty());
  t.s.restore(start);
  EXPECT_TRUE(t.drawRest() == first);
}

TEST(BlockReader, FileOf5000Bytes) {
  Bytes pic = test::PicBuilder().line(1, 2).padTo(4990).line(3, 4).take();
  pic.resize(5000, 0xA7); // five 0xA7 opcodes, each skipping the next byte
  DrawingRun p = Draw(pic);
  EXPECT_EQ(p.calls,
            Seq({Preamble(),
                 {Obj(SO_OBJ_LINE, Line(0, 0, 1, 2)), Break(10)},
                 {Obj(SO_OBJ_LINE, Line(1, 2, 3, 4)), Break(10), Break(2)}}));
  // The second block holds 904 bytes; after them nothing is read again.
  EXPECT_EQ(Ops(p.fileLog),
            "seek(0,0) read(4096)=4096 seek(0,4096) read(4096)=904");
  Instance t(Checked(pic));
  EXPECT_EQ(t.start(), 0);
  t.drawRest();
  t.file.clearLog();
  for (int i = 0; i < 3; i++) {
    EXPECT_TRUE(t.s.readOnce());
  }
  EXPECT_TRUE(t.file.log.empty());
}

// Operands that run into the end of the data: each missing byte counts as
// -1 in its big-endian value.
TEST(BlockReader, OperandsAtTheEndOfTheData) {
  const struct {
    Bytes tail; // after the line opcode
    uint16_t x, y;
  } cases[] = {
      {{0x12, 0x34, 0xFF, 0xFE}, 0x1234, 0xFFFE},
      {{0x12, 0x34, 0x56}, 0x1234, 0x55FF},
      {{0x12, 0x34}, 0x1234, 0xFEFF},
      {{0x12}, 0x11FF, 0xFEFF},
      {{0x00}, 0xFFFF, 0xFEFF},
      {{}, 0xFEFF, 0xFEFF},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.tail));
    DrawingRun p = Draw(test::PicBuilder().byte(0xA2).bytes(c.tail).take());
    EXPECT_EQ(p.calls,
              Seq({Preamble(),
                   {Obj(SO_OBJ_LINE, Line(0, 0, static_cast<int16_t>(c.x),
                                          static_cast<int16_t>(c.y))),
                    Break(10), Break(2)}}));
  }
}

TEST(BlockReader, OperandsAcrossABlockBoundary) {
  for (size_t at : {4090, 4091, 4092, 4093, 4094, 4095, 4096}) {
    SCOPED_TRACE(at);
    DrawingRun line =
        Draw(test::PicBuilder().padTo(at).line(0x1234, 0x5678).take());
    ASSERT_EQ(line.drawing.size(), 1u);
    EXPECT_EQ(line.drawing[0].record, BytesOf(Line(0, 0, 0x1234, 0x5678)));
    DrawingRun moved = Draw(test::PicBuilder()
                                .padTo(at)
                                .move(0x1111, 0x2222)
                                .line(0x0102, 0x0304)
                                .take());
    ASSERT_EQ(moved.drawing.size(), 1u);
    EXPECT_EQ(moved.drawing[0].record,
              BytesOf(Line(0x1111, 0x2222, 0x0102, 0x0304)));
  }
}

// The objects and their records, without the attributes in force (the font
// of the last text, for one, is not part of a checkpoint).
std::vector<std::pair<int32_t, Bytes>>
Records(const std::vector<test::DrawnObject> &drawing) {
  std::vector<std::pair<int32_t, Bytes>> out;
  for (const test::DrawnObject &object : drawing) {
    out.emplace_back(object.code, object.record);
  }
  return out;
}

// A checkpoint after every object, the rest read, then restored: the rest
// is drawn again the same, also when it begins in another block.
TEST(BlockReader, CheckpointRestoredAfterReadingOn) {
  Bytes pic = test::PicBuilder()
                  .color(4)
                  .line(1, 1)
                  .padTo(4093)
                  .line(2, 2) // across 4096
                  .text(0x12, "abc")
                  .padTo(8190)
                  .polygon({{1, 2}, {3, 4}, {5, 6}}, true) // across 8192
                  .line(4, 4)
                  .take();
  ASSERT_EQ(Draw(pic).drawing.size(), 7u); // the polygon is three objects
  for (size_t k = 1; k <= 5; k++) {
    SCOPED_TRACE(k);
    Instance t(Checked(pic));
    EXPECT_EQ(t.start(), 0);
    t.rec.pauseAfter = [](uint64_t) { return 1; };
    for (size_t i = 0; i < k; i++) {
      t.s.readOnce();
    }
    PicSave cp = t.s.checkpoint();
    t.rec.pauseAfter = nullptr;
    auto rest = t.drawRest();
    EXPECT_EQ(rest.empty(), k == 5);
    t.s.restore(cp);
    EXPECT_EQ(Records(t.drawRest()), Records(rest));
  }
}

TEST(BlockReader, SeekInsideTheBufferReadsNothing) {
  Instance t(
      Checked(test::PicBuilder().padTo(1000).line(5, 6).padTo(5000).take()));
  EXPECT_EQ(t.start(), 0);
  t.seekTo(1000);
  EXPECT_EQ(Ops(t.file.log), "seek(0,4096)");
  EXPECT_EQ(t.tell(), 1000);
  auto rest = t.drawRest();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].record, BytesOf(Line(0, 0, 5, 6)));
}

TEST(BlockReader, SeekOutsideTheBufferReadsTheTargetsBlock) {
  Bytes pic = test::PicBuilder()
                  .padTo(8191)
                  .color(1) // the last byte of the block at 4096
                  .line(5, 6)
                  .padTo(9001)
                  .take();
  {
    SCOPED_TRACE("8191");
    Instance t(Checked(pic));
    EXPECT_EQ(t.start(), 0);
    t.seekTo(8191);
    EXPECT_EQ(Ops(t.file.log), "seek(0,4096) read(4096)=4096");
    t.rec.clear();
    t.readToEnd();
    EXPECT_EQ(t.rec.calls,
              Seq({Preamble(),
                   Colour(0xAA0000),
                   {Obj(SO_OBJ_LINE, Line(0, 0, 5, 6)), Break(10), Break(2)}}));
  }
  {
    SCOPED_TRACE("the first position past the buffered block");
    Instance t(Checked(pic));
    EXPECT_EQ(t.start(), 0);
    t.seekTo(4096);
    EXPECT_EQ(Ops(t.file.log), "seek(0,4096) read(4096)=4096");
    EXPECT_EQ(t.tell(), 4096);
  }
  {
    SCOPED_TRACE("8192");
    Instance t(Checked(pic));
    EXPECT_EQ(t.start(), 0);
    t.seekTo(8192);
    EXPECT_EQ(Ops(t.file.log), "seek(0,8192) read(4096)=809");
    t.rec.clear();
    t.readToEnd();
    EXPECT_EQ(t.rec.calls,
              Seq({Preamble(),
                   {Obj(SO_OBJ_LINE, Line(0, 0, 5, 6)), Break(10), Break(2)}}));
  }
}

TEST(BlockReader, SeekOriginsOfTheReader) {
  Instance t(Checked(test::PicBuilder().padTo(3000).take()));
  EXPECT_EQ(t.start(), 0);
  PicData *data = &t.s.proc()->pic;
  EXPECT_EQ(PicSeek(t.s.handle(), 0, VwSeekCur, data), 0);
  EXPECT_EQ(PicTell(t.s.handle(), data), 17);
  EXPECT_EQ(PicSeek(t.s.handle(), 100, VwSeekCur, data), 0);
  EXPECT_EQ(PicTell(t.s.handle(), data), 117);
  EXPECT_EQ(PicSeek(t.s.handle(), 1000, VwSeekEnd, data), 0); // from the start
  EXPECT_EQ(PicTell(t.s.handle(), data), 1000);
  EXPECT_EQ(Ops(t.file.log), "seek(0,4096) seek(0,4096) seek(0,4096)");
}

TEST(BlockReader, SeekIntoTheLastBlockBeyondItsData) {
  Instance t(Checked(test::PicBuilder().line(1, 2).padTo(5000).take()));
  EXPECT_EQ(t.start(), 0);
  t.seekTo(6000);
  EXPECT_EQ(t.tell(), 6000);
  EXPECT_TRUE(t.drawRest().empty());
  EXPECT_TRUE(t.rec.ended);
  // Each next-byte step after the end moves the position on by one.
  EXPECT_EQ(t.tell(), 6001);
  t.s.readOnce();
  EXPECT_EQ(t.tell(), 6002);
}

TEST(BlockReader, EndStaysTheEndAfter100000Reads) {
  Instance t(Checked(test::PicBuilder().line(1, 2).padTo(4100).take()));
  EXPECT_EQ(t.start(), 0);
  PicSave start = t.s.checkpoint();
  auto first = t.drawRest();
  ASSERT_EQ(first.size(), 1u);
  t.rec.recording = false;
  t.rec.clear();
  t.file.clearLog();
  for (int i = 0; i < 100000; i++) {
    t.s.readOnce();
  }
  EXPECT_EQ(t.rec.endBreaks, 100000u);
  EXPECT_EQ(t.rec.objects, 0u);
  EXPECT_TRUE(t.file.ops(test::FileOp::Read).empty());
  t.rec.recording = true;
  t.s.restore(start);
  EXPECT_TRUE(t.drawRest() == first);
}

TEST(BlockReader, NegativeSavedPositionIsRefused) {
  Instance t(Checked(test::PicBuilder().line(1, 2).line(3, 4).take()));
  EXPECT_EQ(t.start(), 0);
  t.rec.pauseAfter = [](uint64_t) { return 1; };
  t.s.readOnce();
  const int32_t at = t.tell();
  for (int32_t bad : {-1, -4096, INT32_MIN}) {
    SCOPED_TRACE(bad);
    t.file.clearLog();
    t.seekTo(bad);
    EXPECT_TRUE(t.file.log.empty());
    EXPECT_EQ(t.tell(), at);
  }
  t.rec.pauseAfter = nullptr;
  auto rest = t.drawRest();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].record, BytesOf(Line(1, 2, 3, 4)));
}

// A reload that delivers nothing ends the data at once, though bytes of the
// block buffered before were not yet read; the buffer stays, so a checkpoint
// is still restored.
TEST(BlockReader, EmptyReloadEndsTheDataAtOnce) {
  Instance t(
      Checked(test::PicBuilder().line(1, 2).line(3, 4).padTo(6000).take()));
  EXPECT_EQ(t.start(), 0);
  t.rec.pauseAfter = [](uint64_t) { return 1; };
  t.s.readOnce();
  PicSave cp = t.s.checkpoint();
  t.file.readFault.nth = t.file.reads + 1; // delivers 0 and fails
  t.seekTo(5000);
  EXPECT_EQ(Ops(t.file.log), "seek(0,4096) read(4096)=0");
  t.rec.clear();
  EXPECT_TRUE(t.s.readOnce());
  EXPECT_EQ(t.rec.calls, Seq({Preamble(), {Break(2)}}));
  t.rec.pauseAfter = nullptr;
  t.s.restore(cp);
  auto rest = t.drawRest();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].record, BytesOf(Line(1, 2, 3, 4)));
}

} // namespace
} // namespace rorar::test
