// The four wrappers over the host's file object, and making and releasing
// the character handle around it.
#include <gtest/gtest.h>

#include "alloc_fault.h"
#include "pic_test.h"

namespace rorar::test {
namespace {

// Each case reads once from a file of 1000 bytes. Asking for 65535 there gives 1000 and result 0,
// so a short read is no failure; the result turns into -1 when the host itself reports one.
TEST(BlockRead, PassesTheNumberDeliveredOnEveryOutcome) {
  const struct {
    const char *name;
    uint16_t wanted;
    test::ReadFault fault;
    uint16_t delivered;
    int32_t result;
  } cases[] = {
      {"all bytes", 300, {}, 300, 0},
      {"past the end", 65535, {}, 1000, 0},
      {"short without failure", 300, {{1, false}, 100, false}, 100, 0},
      {"failure after 100 bytes", 300, {{1, false}, 100, true}, 100, -1},
      {"failure with nothing", 300, {{1, false}, 0, true}, 0, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    test::MemFile file(Counting(1000));
    file.readFault = c.fault;
    Bytes dst(65535, 0);
    // Preset to a value that no case expects, so the check proves that the count is stored on
    // failure too, even when it is 0.
    uint16_t delivered = 0xBEEF;
    EXPECT_EQ(VwBlockRead(file.file(), dst.data(), c.wanted, &delivered),
              c.result);
    EXPECT_EQ(delivered, c.delivered);
    ASSERT_EQ(file.log.size(), 1u);
    EXPECT_EQ(file.log[0].wanted, c.wanted);
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + c.delivered,
                           file.data().begin()));
  }
}

TEST(BlockSeek, SwapsItsArgumentsForTheHost) {
  test::MemFile file(Counting(100));
  // The wrapper takes offset then origin, the host origin then offset. Origin 2 counts from the
  // end: 100 - 10 gives position 90.
  EXPECT_EQ(VwBlockSeek(file.file(), 17, 0), 0);
  EXPECT_EQ(VwBlockSeek(file.file(), -10, 2), 0);
  EXPECT_EQ(Ops(file.log), "seek(0,17) seek(2,-10)");
  EXPECT_EQ(file.position(), 90);
  // The count runs from the file's creation: two seeks are done, so the next one is the third.
  file.seekFault.nth = 3; // the host answers -2
  EXPECT_EQ(VwBlockSeek(file.file(), 5, 0), -1);
}

TEST(BlockTell, PositionOrMinusOne) {
  test::MemFile file(Counting(100));
  EXPECT_EQ(VwBlockTell(file.file()), 0);
  file.moveTo(77);
  EXPECT_EQ(VwBlockTell(file.file()), 77);
  file.tellFault.nth = 3; // the host answers -4
  EXPECT_EQ(VwBlockTell(file.file()), -1);
  EXPECT_EQ(Ops(file.log), "tell tell tell");
}

// A file object whose close reports failure.
struct FailingClose {
  // Must stay the first member: Close gets a pointer to base and casts it back to the whole
  // object.
  BlockFile base{};
  int closes = 0;
  static int32_t Close(BlockFile *self) {
    reinterpret_cast<FailingClose *>(self)->closes++;
    return -9;
  }
  FailingClose() { base.CloseRtn = &Close; }
};

TEST(BlockClose, ZeroWhateverTheHostAnswers) {
  test::MemFile file(Counting(10));
  EXPECT_EQ(VwBlockClose(file.file()), 0);
  EXPECT_EQ(file.closes, 1u);
  FailingClose failing;
  EXPECT_EQ(VwBlockClose(&failing.base), 0);
  EXPECT_EQ(failing.closes, 1);
}

TEST(CharHandle, WrapsAndGivesBackTheSameObjectWithoutHostCalls) {
  test::MemFile file(Counting(1000), 100);
  // Made after the file, so the count holds just what VwBlockToChar allocates.
  AllocWatch watch;
  CharFile *handle = VwBlockToChar(file.file());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(watch.count(), 1u);
  EXPECT_EQ(watch.size(0), sizeof(CharFile));
  // Nothing unread and an empty buffer at offset 0: the first character taken has to fill it.
  EXPECT_EQ(handle->unread, 0);
  EXPECT_EQ(handle->fill, 0u);
  EXPECT_EQ(handle->bufferPos, 0u);
  EXPECT_EQ(handle->file, file.file());
  EXPECT_EQ(VwCharTell(handle), 0); // wherever the host stands
  EXPECT_EQ(VwCharToBlock(handle), file.file());
  EXPECT_TRUE(file.log.empty());
  EXPECT_EQ(file.position(), 100);
}

TEST(CharHandle, NullWhenMemoryIsExhausted) {
  test::MemFile file(Counting(10));
  AllocWatch watch;
  watch.failNth(1);
  EXPECT_EQ(VwBlockToChar(file.file()), nullptr);
  EXPECT_TRUE(file.log.empty());
}

TEST(CharHandle, ReleasingNullGivesNull) {
  EXPECT_EQ(VwCharToBlock(nullptr), nullptr);
}

} // namespace
} // namespace rorar::test
