// Memory exhaustion at each allocation of the filter: the instance block
// (VwAllocProc), the character handle (VwLocalUp, and VwCharBlockOpen for a
// related file) and the read buffer (VwStreamOpen). The whole host sequence
// runs with the n-th allocation failing, once or from then on, for n = 1, 2,
// ... until a run sees no failure. Each failure must be reported exactly
// as the routine promises, and nothing may be left allocated on any path.
//
// The filter's allocations go through the watch of alloc_fault.h; the host
// side allocates with operator new from the C++ runtime, which the watch
// never sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "alloc_fault.h"
#include "drawing.h"
#include "linked.h"
#include "memfile.h"
#include "picbuild.h"
#include "reading.h"
#include "vs_pic/vs_proc.h"

using namespace rorar;

namespace {

constexpr size_t kReadBuffer = 4106;

// Where the run stopped.
enum class Stop { AllocProc, LocalUp, StreamOpen, RelatedOpen, None };

// The host sequence as a viewer runs it, giving back whatever it holds on
// every path, and checking each failure report on the way.
Stop RunSequence(const test::AllocWatch &watch) {
  const host::FilterApi &api = test::Api();
  test::MemFile file(
      test::PicBuilder().move(1, 2).line(3, 4).text(0, "x").end().take());
  file.related["side.pic"] = test::PicBuilder().line(9, 9).end().take();
  test::RecordingRoutines rec;

  VwProc *proc = api.allocProc();
  if (proc == nullptr) {
    return Stop::AllocProc;
  }
  // Routines registered before VwLocalUp are replaced, also when it fails.
  for (int id = SO_ROUTINE_FIRST; id <= SO_ROUTINE_LAST; id++) {
    api.setSoRtn(static_cast<int16_t>(id),
                 reinterpret_cast<SoRtn>(&host::OutputRoutines::Break), proc);
  }
  CharFile *handle = reinterpret_cast<CharFile *>(&file);
  api.localUp(file.file(), &handle, proc);
  EXPECT_EQ(std::count(std::begin(proc->rtns), std::end(proc->rtns),
                       reinterpret_cast<SoRtn>(&SODummy)),
            SO_ROUTINE_COUNT)
      << "every output routine is SODummy";
  if (handle == nullptr) {
    EXPECT_EQ(file.log.size(), 0u) << "no host operation on the way";
    api.freeProc(proc); // nothing was wrapped, so nothing to unwrap
    return Stop::LocalUp;
  }
  rec.install(proc, api.setSoRtn, api.setUser);

  Stop stop = Stop::None;
  FilterInfo info;
  std::memset(&info, 0xEE, sizeof info);
  int32_t opened =
      api.streamOpen(handle, VW_FILEID_LOTUS_PIC, nullptr, &info, proc);
  if (opened != VW_OK) {
    EXPECT_EQ(opened, VW_ERR_NOMEMORY);
    EXPECT_EQ(info.value0, 4);
    EXPECT_EQ(info.value1, 1);
    EXPECT_STREQ(info.name, "Lotus PIC");
    EXPECT_EQ(proc->pic.bufHandle, nullptr);
    EXPECT_EQ(file.reads, 0u);
    uint32_t before = watch.live();
    api.streamClose(handle, proc); // harmless: there is nothing to free
    EXPECT_EQ(watch.live(), before);
    stop = Stop::StreamOpen;
  } else {
    api.streamSection(handle, proc);
    uint32_t before = watch.count();
    while (rec.endBreaks == 0) {
      api.streamRead(handle, proc);
    }
    EXPECT_EQ(watch.count(), before) << "nothing is allocated while reading";
    EXPECT_EQ(test::DrawingOf(rec.calls).size(), 2u);

    CharFile *side = VwCharBlockOpen(handle, "side.pic", 0);
    EXPECT_EQ(file.children.size(), 1u);
    if (side == reinterpret_cast<CharFile *>(~uintptr_t{0})) {
      EXPECT_TRUE(!file.children.empty() && file.children[0]->closed)
          << "the file opened for the handle is closed again";
      stop = Stop::RelatedOpen;
    } else {
      EXPECT_EQ(VwTakeChar(side), 0x01) << "the related file's first byte";
      EXPECT_EQ(VwCharBlockClose(side), 0);
      EXPECT_TRUE(!file.children.empty() && file.children[0]->closed);
    }
    api.streamClose(handle, proc);
  }
  BlockFile *back = nullptr;
  api.localDown(handle, &back, proc);
  EXPECT_EQ(back, file.file());
  api.freeProc(proc);
  return stop;
}

} // namespace

TEST(Exhaustion, EveryAllocationFailsInTurn) {
  // The allocation that fails decides where the sequence stops; the sizes
  // show which allocation each one is.
  const Stop expected[] = {Stop::AllocProc, Stop::LocalUp, Stop::StreamOpen,
                           Stop::RelatedOpen};
  const size_t sizes[] = {sizeof(VwProc), sizeof(CharFile), kReadBuffer,
                          sizeof(CharFile)};
  for (bool persist : {false, true}) {
    uint32_t n = 1;
    for (;; n++) {
      ASSERT_LE(n, 10u) << "more allocations than the filter makes";
      test::AllocWatch watch;
      watch.failNth(n, persist);
      Stop stop = RunSequence(watch);
      EXPECT_EQ(watch.live(), 0u) << "blocks left after n = " << n;
      if (watch.failed() == 0) {
        EXPECT_EQ(stop, Stop::None);
        ASSERT_EQ(watch.count(), 4u);
        for (uint32_t i = 0; i < 4; i++) {
          EXPECT_EQ(watch.size(i), sizes[i]) << "allocation " << i + 1;
        }
        break;
      }
      EXPECT_EQ(watch.failed(), 1u) << "every path stops at its first failure";
      ASSERT_LE(n, 4u);
      EXPECT_EQ(stop, expected[n - 1]) << "allocation " << n << " failing";
      EXPECT_EQ(watch.count(), n);
    }
    EXPECT_EQ(n, 5u);
  }
}

// The cleared promises: the block comes back all zero although the watch
// fills fresh blocks with 0xA5, and so does the read buffer.
TEST(Exhaustion, FreshBlocksAreCleared) {
  test::AllocWatch watch;
  VwProc *proc = test::Api().allocProc();
  ASSERT_NE(proc, nullptr);
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(proc);
  EXPECT_EQ(std::count(bytes, bytes + sizeof(VwProc), 0),
            static_cast<std::ptrdiff_t>(sizeof(VwProc)));
  test::MemFile file(test::PicBuilder().end().take());
  CharFile *handle = nullptr;
  test::Api().localUp(file.file(), &handle, proc);
  ASSERT_NE(handle, nullptr);
  FilterInfo info{};
  ASSERT_EQ(
      test::Api().streamOpen(handle, VW_FILEID_LOTUS_PIC, nullptr, &info, proc),
      VW_OK);
  const uint8_t *buffer = proc->pic.bufAddr;
  // The file's 18 bytes were read into the start; the rest stays zero.
  EXPECT_EQ(std::count(buffer + 18, buffer + kReadBuffer, 0),
            static_cast<std::ptrdiff_t>(kReadBuffer - 18));
  test::Api().streamClose(handle, proc);
  BlockFile *back = nullptr;
  test::Api().localDown(handle, &back, proc);
  test::Api().freeProc(proc);
  EXPECT_EQ(watch.live(), 0u);
}
