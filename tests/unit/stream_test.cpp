// Opening, closing and positioning the stream: the file identifier, the
// filter information record, the read buffer, and closes that must stay
// harmless.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "alloc_fault.h"
#include "pic_test.h"
#include "vs_pic/vs_proc.h"

namespace rorar::test {
namespace {

// The identifiers tried include both neighbours of the accepted 1509, so a range check or an
// off-by-one comparison would show. A refusal has to come before any side effect: no allocation,
// no file access, and the information record still holding its 0xEE fill.
TEST(StreamOpen, OtherFileIdsAreRefusedUntouched) {
  for (int16_t id : {1508, -1, 0, 1510}) {
    SCOPED_TRACE(id);
    Instance b(Checked(test::PicBuilder().line(1, 2).take()));
    const PicData before = b.proc()->pic;
    AllocWatch watch;
    EXPECT_EQ(b.s.open(id), -1);
    EXPECT_EQ(watch.count(), 0u);
    for (uint8_t byte : b.info()) {
      ASSERT_EQ(byte, 0xEE);
    }
    EXPECT_EQ(std::memcmp(&before, &b.proc()->pic, sizeof before), 0);
    EXPECT_TRUE(b.file.log.empty());
    b.s.close(); // harmless: nothing was opened
  }
}

TEST(StreamOpen, FillsTheInfoRecordAndReadsTheFirstBlock) {
  Instance b(Checked(test::PicBuilder().line(1, 2).take()));
  AllocWatch watch;
  ASSERT_EQ(b.s.open(1509), 0);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // Two 16-bit values, 4 and then 1, in the machine's own byte order, hence the two spellings.
  const uint8_t head[4] = {0x00, 0x04, 0x00, 0x01};
#else
  const uint8_t head[4] = {0x04, 0x00, 0x01, 0x00};
#endif
  EXPECT_EQ(std::memcmp(b.info().data(), head, 4), 0);
  // Ten bytes compare the nine letters and their terminating 0, so the record is written up to
  // byte 13 and must be untouched from 14 on.
  EXPECT_EQ(std::memcmp(b.info().data() + 4, "Lotus PIC", 10), 0);
  for (size_t i = 14; i < b.info().size(); i++) {
    EXPECT_EQ(b.info()[i], 0xEE) << "byte " << i;
  }
  // One zero-filled read buffer of 4106 bytes; the file's 22 bytes in it.
  ASSERT_EQ(watch.count(), 1u);
  EXPECT_EQ(watch.size(0), 4106u);
  const uint8_t *buffer = b.proc()->pic.bufAddr;
  // 22 bytes are the 17 of the header plus one line: its opcode and two 16-bit operands.
  EXPECT_EQ(std::memcmp(buffer, b.file.data().data(), 22), 0);
  for (size_t i = 22; i < 4106; i++) {
    ASSERT_EQ(buffer[i], 0) << "byte " << i;
  }
  EXPECT_EQ(Ops(b.file.log), "seek(0,0) read(4096)=22");
  // The return value is only a status; the position itself is stored in the saved state, here just
  // past the header.
  EXPECT_EQ(Api().streamTell(b.handle(), b.proc()), 0);
  EXPECT_EQ(b.saved().position, 17);
  b.s.close();
}

// None of these sizes leaves a byte after the 17-byte header, and the position is 17 even when the
// file is shorter than that.
TEST(StreamOpen, ShortFilesOpenAndDrawNothing) {
  for (size_t size : {0, 1, 16, 17}) {
    SCOPED_TRACE(size);
    Bytes pic = test::PicBuilder().take();
    pic.resize(size);
    DrawingRun p = Draw(pic);
    EXPECT_EQ(p.calls, Seq({Preamble(), {Break(2)}}));
    if (size > 0) {
      Instance b(Checked(pic));
      ASSERT_EQ(b.s.open(1509), 0);
      Api().streamTell(b.handle(), b.proc());
      EXPECT_EQ(b.saved().position, 17);
      b.s.close();
    }
  }
}

TEST(StreamOpen, MemoryExhausted) {
  Instance b(Checked(test::PicBuilder().line(1, 2).take()));
  {
    AllocWatch watch;
    // The open makes a single allocation, so failing the first one fails the read buffer. The
    // inner scope ends the watch before the instance is opened again.
    watch.failNth(1);
    EXPECT_EQ(b.s.open(1509), -6);
  }
  // The information record is filled before the buffer is requested, so it is complete even though
  // the open fails; the file is first touched after the allocation.
  EXPECT_EQ(std::memcmp(b.info().data() + 4, "Lotus PIC", 10), 0);
  EXPECT_EQ(b.proc()->pic.bufHandle, nullptr);
  EXPECT_TRUE(b.file.log.empty());
  b.s.close(); // does nothing
  // The instance opens normally afterwards.
  ASSERT_EQ(b.s.open(1509), 0);
  b.s.close();
}

TEST(StreamClose, SecondCloseAndReadsAfterTheCloseAreHarmless) {
  Instance b(Checked(test::PicBuilder().line(1, 2).line(3, 4).take()));
  b.rec.pauseAfter = [](uint64_t) { return 1; };
  ASSERT_EQ(b.s.open(1509), 0);
  Api().streamSection(b.handle(), b.proc());
  // The pause stops this read after the first line, so the second is still unread when the stream
  // closes and must not be drawn later.
  Api().streamRead(b.handle(), b.proc());
  b.s.close();
  b.s.close();
  b.file.clearLog();
  b.rec.clear();
  EXPECT_EQ(Api().streamRead(b.handle(), b.proc()), 0);
  EXPECT_EQ(b.rec.calls, Seq({Preamble(), {Break(2)}}));
  EXPECT_EQ(Api().streamSeek(b.handle(), b.proc()), 0);
  EXPECT_TRUE(b.file.log.empty());
  b.s.close();
}

TEST(StreamClose, AfterARefusedOpenOnAReleasedBuffer) {
  Instance b(Checked(test::PicBuilder().line(1, 2).take()));
  ASSERT_EQ(b.s.open(1509), 0);
  b.s.close();
  // A refused open leaves the state as the first close left it, so the closes that follow must not
  // release the buffer again.
  EXPECT_EQ(b.s.open(1508), -1);
  b.s.close();
  b.s.close();
}

TEST(StreamSeek, AlwaysZeroAlsoWhenTheSeekFails) {
  Instance b(Checked(test::PicBuilder().line(1, 2).padTo(4096).take()));
  ASSERT_EQ(b.s.open(1509), 0);
  uint8_t save[12] = {};
  Api().getData(save, b.proc());
  const int32_t beyond = 9000;
  // The position is the first four bytes of the saved state; the other eight go back as they came.
  std::memcpy(save, &beyond, sizeof beyond);
  Api().setData(save, b.proc());
  EXPECT_EQ(Api().streamSeek(b.handle(), b.proc()), 0);
  b.s.close();
}

TEST(StreamTell, ReadingNeverChangesTheSavedPosition) {
  Instance b(Checked(test::PicBuilder().line(1, 2).text(0, "abc").take()));
  ASSERT_EQ(b.s.open(1509), 0);
  Api().streamSection(b.handle(), b.proc());
  Api().streamTell(b.handle(), b.proc());
  Api().streamRead(b.handle(), b.proc());
  ASSERT_TRUE(b.rec.ended);
  // Only the tell stores the position: the read has consumed all 28 bytes, yet the saved value is
  // still the 17 from before it.
  EXPECT_EQ(b.saved().position, 17);
  b.s.close();
}

} // namespace
} // namespace rorar::test
