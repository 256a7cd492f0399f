// The instance block: allocation, file binding, the output routine table in
// its declared order, SODummy, the user values and the save record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "alloc_fault.h"
#include "pic_test.h"
#include "vs_pic/vs_proc.h"

namespace rorar::test {
namespace {

// A distinct made-up address for each ID, such as 0x10E0 for 14. It may be stored and compared but
// not called.
SoRtn Fake(int id) {
  return reinterpret_cast<SoRtn>(static_cast<uintptr_t>(0x1000 + 16 * id));
}
const SoRtn kDummy = reinterpret_cast<SoRtn>(&SODummy);

TEST(AllocProc, GivesOneClearedBlock) {
  AllocWatch watch;
  VwProc *proc = Api().allocProc();
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(watch.count(), 1u);
  EXPECT_EQ(watch.size(0), sizeof(VwProc));
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(proc);
  // The wrapped malloc fills its blocks with 0xA5, so a block that nobody cleared would fail this
  // loop.
  for (size_t i = 0; i < sizeof(VwProc); i++) {
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
  std::array<uint8_t, 12> save;
  // Preset so that all 12 bytes must be written to come out 0.
  save.fill(0xEE);
  Api().getData(save.data(), proc);
  EXPECT_EQ(save, (std::array<uint8_t, 12>{}));
  Api().freeProc(proc);
}

TEST(AllocProc, NullWhenMemoryIsExhausted) {
  AllocWatch watch;
  watch.failNth(1);
  EXPECT_EQ(Api().allocProc(), nullptr);
}

TEST(FreeProc, NullIsHarmless) { Api().freeProc(nullptr); }

// Every slot, the user values and the save record are set first, so that a missed reset or a stray
// write shows. localUp puts SODummy in all 65 slots, which is why routines have to be registered
// after it.
TEST(LocalUp, ResetsEveryRoutineAndNothingElse) {
  test::MemFile file(Bytes(100, 0));
  VwProc *proc = Api().allocProc();
  for (int id = 1; id <= 65; id++) {
    Api().setSoRtn(static_cast<int16_t>(id), Fake(id), proc);
  }
  Api().setUser(11, 22, proc);
  const uint8_t save[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  Api().setData(save, proc);
  PicData before = proc->pic;

  CharFile *handle = nullptr;
  Api().localUp(file.file(), &handle, proc);
  ASSERT_NE(handle, nullptr);
  for (int i = 0; i < 65; i++) {
    EXPECT_EQ(proc->rtns[i], kDummy) << "position " << i;
  }
  EXPECT_EQ(proc->user1, 11);
  EXPECT_EQ(proc->user2, 22);
  EXPECT_EQ(std::memcmp(&before, &proc->pic, sizeof before), 0);
  EXPECT_TRUE(file.log.empty());

  BlockFile *back = nullptr;
  // Gives back the file bound by localUp; the instance block is freed separately.
  Api().localDown(handle, &back, proc);
  EXPECT_EQ(back, file.file());
  EXPECT_TRUE(file.log.empty());
  Api().freeProc(proc);
}

TEST(LocalUp, HandleNullWhenMemoryIsExhaustedRoutinesStillReset) {
  test::MemFile file(Bytes(100, 0));
  VwProc *proc = Api().allocProc();
  Api().setSoRtn(SO_BREAK, Fake(SO_BREAK), proc);
  // Any non-null value will do: it shows that localUp stores null on failure and does not just
  // leave the variable.
  CharFile *handle = reinterpret_cast<CharFile *>(&file);
  {
    AllocWatch watch;
    watch.failNth(1);
    Api().localUp(file.file(), &handle, proc);
  }
  EXPECT_EQ(handle, nullptr);
  for (int i = 0; i < 65; i++) {
    EXPECT_EQ(proc->rtns[i], kDummy) << "position " << i;
  }
  EXPECT_TRUE(file.log.empty());
  Api().freeProc(proc);
}

TEST(LocalDown, NullHandleTouchesNothing) {
  VwProc *proc = Api().allocProc();
  // A marker to recognise: with a null handle, back must keep it.
  BlockFile *back = reinterpret_cast<BlockFile *>(proc);
  Api().localDown(nullptr, &back, proc);
  EXPECT_EQ(back, reinterpret_cast<BlockFile *>(proc));
  Api().freeProc(proc);
}

// Slot and ID part company after 13: slots 13, 14 and 15 hold IDs 15, 16 and 14, and from 17 on
// the slot is the ID less one again.
TEST(SetSoRtn, TableHoldsIdsInDeclaredOrder) {
  Instance b;
  for (int id = 1; id <= 65; id++) {
    Api().setSoRtn(static_cast<int16_t>(id), Fake(id), b.proc());
  }
  // IDs 1 to 13, then 15, 16, 14, then 17 to 65.
  std::vector<int> order;
  for (int id = 1; id <= 13; id++) {
    order.push_back(id);
  }
  order.insert(order.end(), {15, 16, 14});
  for (int id = 17; id <= 65; id++) {
    order.push_back(id);
  }
  ASSERT_EQ(order.size(), 65u);
  for (size_t i = 0; i < order.size(); i++) {
    EXPECT_EQ(b.proc()->rtns[i], Fake(order[i])) << "position " << i;
  }
}

TEST(SetSoRtn, ChangesOnlyItsOwnIdAndIgnoresOthers) {
  Instance b;
  // These lie next to 14 in the ID order or in the table, so a write to the wrong slot there would
  // hit one of them.
  for (int id : {13, 15, 16}) {
    Api().setSoRtn(static_cast<int16_t>(id), Fake(id), b.proc());
  }
  SoRtn before[65];
  std::memcpy(before, b.proc()->rtns, sizeof before);

  Api().setSoRtn(14, Fake(14), b.proc());
  for (int id = 1; id <= 65; id++) {
    EXPECT_EQ(SoGet(b.proc(), id), id == 14 ? Fake(14) : before[SoSlot(id)])
        << "id " << id;
  }

  // Nothing in the whole block changes for an ID outside 1 to 65.
  std::vector<uint8_t> block(sizeof(VwProc));
  std::memcpy(block.data(), b.proc(), block.size());
  // Just outside the range on both sides, and the ends of int16_t. Null is tried too, as it is
  // otherwise stored as SODummy.
  for (int id : {0, -1, 66, 32767, -32768}) {
    Api().setSoRtn(static_cast<int16_t>(id), Fake(1), b.proc());
    Api().setSoRtn(static_cast<int16_t>(id), nullptr, b.proc());
  }
  EXPECT_EQ(std::memcmp(block.data(), b.proc(), block.size()), 0);

  // A null routine is stored as SODummy, so the slot still holds something callable.
  Api().setSoRtn(15, nullptr, b.proc());
  EXPECT_EQ(SoGet(b.proc(), 15), kDummy);
  EXPECT_EQ(SoGet(b.proc(), 13), Fake(13));
}

TEST(SetUser, ValuesKeptThroughLocalUp) {
  test::MemFile file(Bytes{});
  VwProc *proc = Api().allocProc();
  Api().setUser(-7, INTPTR_MAX, proc);
  CharFile *handle = nullptr;
  Api().localUp(file.file(), &handle, proc);
  EXPECT_EQ(proc->user1, -7);
  EXPECT_EQ(proc->user2, INTPTR_MAX);
  BlockFile *back = nullptr;
  Api().localDown(handle, &back, proc);
  Api().freeProc(proc);
}

// Every routine gets user value 1 and then user value 2, pointer-wide and
// unchanged.
TEST(SetUser, EveryRoutineGetsBothValuesInOrder) {
  // 0xFF..FF / 3 is 0x55..55, doubled 0xAA..AA. With bits set over its whole width, a value cut
  // short or swapped with the first would show.
  const VwUser wide =
      static_cast<VwUser>(~static_cast<uintptr_t>(0) / 3 * 2); // 0xAA...AA
  // The picture has a colour, a line, a text and a polygon so that the attribute, object and break
  // routines are all called.
  Instance t(Checked(test::PicBuilder()
                         .color(3)
                         .line(1, 2)
                         .text(0, "a")
                         .polygon({{1, 1}, {2, 2}}, true)
                         .take()));
  t.rec.install(t.proc(), Api().setSoRtn, Api().setUser, wide);
  ASSERT_EQ(t.s.open(), 0);
  t.s.section();
  t.s.readOnce();
  ASSERT_TRUE(t.rec.ended);
  std::set<int> routines;
  for (const Call &call : t.rec.calls) {
    routines.insert(call.routine);
    EXPECT_EQ(call.user1, reinterpret_cast<VwUser>(&t.rec)) << Describe(call);
    EXPECT_EQ(call.user2, wide) << Describe(call);
  }
  EXPECT_EQ(routines, (std::set<int>{SO_BREAK, SO_SECTIONTYPE, SO_VECTORHEADER,
                                     SO_VECTOROBJECT, SO_VECTORATTR}));
}

// SODummy stands for every routine that the host did not register; in the
// place of the break routine its 0 lets a read run to the end.
TEST(SoDummy, UnregisteredRoutinesDoNothing) {
  test::MemFile file(Checked(test::PicBuilder().line(1, 2).line(3, 4).take()));
  test::RecordingRoutines rec;
  // Would pause after each object if asked. As SO_VECTOROBJECT alone is installed, breaks go to
  // SODummy, and one read yields both lines.
  rec.pauseAfter = [](uint64_t) { return 1; };
  VwProc *proc = Api().allocProc();
  CharFile *handle = nullptr;
  Api().localUp(file.file(), &handle, proc);
  // After localUp, which would have replaced the registered routine with SODummy.
  rec.installOnly(proc, Api().setSoRtn, Api().setUser, {SO_VECTOROBJECT});
  FilterInfo info{};
  ASSERT_EQ(Api().streamOpen(handle, 1509, nullptr, &info, proc), 0);
  EXPECT_EQ(Api().streamSection(handle, proc), 0);
  EXPECT_EQ(Api().streamRead(handle, proc), 0);
  EXPECT_EQ(rec.calls, (std::vector<Call>{Obj(SO_OBJ_LINE, Line(0, 0, 1, 2)),
                                          Obj(SO_OBJ_LINE, Line(1, 2, 3, 4))}));
  EXPECT_EQ(SODummy(), 0);
  Api().streamClose(handle, proc);
  BlockFile *back = nullptr;
  Api().localDown(handle, &back, proc);
  Api().freeProc(proc);
}

TEST(SaveRecord, SetThenGetGivesTheSameBytesAndLeavesThePosition) {
  Instance t(Checked(test::PicBuilder().line(1, 2).take()));
  ASSERT_EQ(t.start(), 0);
  // Arbitrary bytes, not a record that getData gave: setData keeps them as they are.
  const uint8_t in[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x01,
                          0x7F, 0xFE, 0x00, 0x00, 0xAB, 0xCD};
  Api().setData(in, t.proc());
  uint8_t out[12] = {};
  Api().getData(out, t.proc());
  EXPECT_EQ(std::memcmp(in, out, 12), 0);
  // The position moves only with VwStreamSeek.
  EXPECT_EQ(PicTell(t.handle(), &t.proc()->pic), 17);
  EXPECT_TRUE(t.file.log.empty());
}

TEST(SaveRecord, FreshSectionBytesInNativeOrder) {
  Instance t(Checked(test::PicBuilder().line(1, 2).take()));
  ASSERT_EQ(t.start(), 0);
  // Bytes 8 to 11 are two 16-bit values, 0x0078 and 0x00F0, in the machine's byte order; a
  // little-endian one puts 0x78 first. A saved record therefore suits only machines of the same
  // order.
  std::array<uint8_t, 12> save{};
  Api().getData(save.data(), t.proc());
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  const std::array<uint8_t, 12> expected = {0, 0, 0, 0,    0, 0,
                                            0, 0, 0, 0x78, 0, 0xF0};
#else
  const std::array<uint8_t, 12> expected = {0, 0, 0,    0, 0,    0,
                                            0, 0, 0x78, 0, 0xF0, 0};
#endif
  EXPECT_EQ(save, expected);
}

TEST(SectionData, RoutinesChangeNothing) {
  // a and b differ, so a copy in either direction would show; null arguments must also be
  // accepted.
  const std::array<uint8_t, 8> a0 = {1, 2, 3, 4, 5, 6, 7, 8}, b0 = {9, 9, 9};
  std::array<uint8_t, 8> a = a0, b = b0;
  VwGetSectionData(a.data(), b.data());
  VwSetSectionData(a.data(), b.data());
  VwGetSectionData(nullptr, nullptr);
  VwSetSectionData(nullptr, nullptr);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}

} // namespace
} // namespace rorar::test
