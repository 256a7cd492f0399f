// Memory exhaustion at each allocation of the filter: the instance block
// (VwAllocProc), the character handle (VwLocalUp, and VwCharBlockOpen for a
// related file) and the read buffer (VwStreamOpen). The whole host sequence
// runs with the n-th allocation failing, once or from then on, for n = 1, 2,
// ... until a run sees no failure. Each failure must be reported exactly
// as the routine promises, and nothing may be left allocated on any path.
//
// The program is linked with -Wl,--wrap=malloc,--wrap=calloc,--wrap=free:
// the filter's archive calls them directly and so comes through the shim
// below (the compiler may turn a malloc followed by clearing into calloc);
// the host side allocates with operator new from the C++ runtime, which the
// shim never sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "drawing.h"
#include "linked.h"
#include "memfile.h"
#include "picbuild.h"
#include "recorder.h"
#include "vs_pic/vs_proc.h"

extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void __real_free(void *block);

namespace {

// The shim's state: armed by a Watch for one run on one thread.
struct Shim {
  bool armed = false;
  uint32_t calls = 0;
  uint32_t failAt = 0;
  bool persist = false;
  uint32_t failed = 0;
  std::vector<size_t> sizes;
  std::set<void *> live; // blocks taken while armed and not yet given back
};
Shim shim;

struct Watch {
  Watch(uint32_t n, bool persist) {
    shim = Shim{};
    shim.failAt = n;
    shim.persist = persist;
    shim.armed = true;
  }
  ~Watch() { shim.armed = false; }
};

} // namespace

// One allocation while armed: counted, failed when its turn has come, and
// remembered until it is given back.
static void *Take(size_t size, bool cleared) {
  // The bookkeeping allocates through operator new, which comes back here
  // only where the C++ runtime is linked statically: disarmed meanwhile.
  shim.armed = false;
  uint32_t call = ++shim.calls;
  shim.sizes.push_back(size);
  void *block = nullptr;
  if (call == shim.failAt || (shim.persist && call > shim.failAt)) {
    shim.failed++;
  } else {
    block = cleared ? __real_calloc(1, size) : __real_malloc(size);
    if (block != nullptr) {
      if (!cleared) {
        std::memset(block, 0xA5, size); // what the filter must clear itself
      }
      shim.live.insert(block);
    }
  }
  shim.armed = true;
  return block;
}

extern "C" void *__wrap_malloc(size_t size) {
  return shim.armed ? Take(size, false) : __real_malloc(size);
}

extern "C" void *__wrap_calloc(size_t count, size_t size) {
  if (!shim.armed) {
    return __real_calloc(count, size);
  }
  return count != 0 && size > SIZE_MAX / count ? nullptr
                                               : Take(count * size, true);
}

extern "C" void __wrap_free(void *block) {
  if (shim.armed && block != nullptr) {
    shim.armed = false;
    shim.live.erase(block);
    shim.armed = true;
  }
  __real_free(block);
}

using namespace rorar;

namespace {

constexpr size_t kReadBuffer = 4106;

// Where the run stopped.
enum class Stop { AllocProc, LocalUp, StreamOpen, RelatedOpen, None };

// The host sequence as a viewer runs it, giving back whatever it holds on
// every path, and checking each failure report on the way.
Stop RunSequence() {
  const host::FilterApi &api = test::Api();
  host::MemFile file(
      host::PicBuilder().move(1, 2).line(3, 4).text(0, "x").end().take());
  file.related["side.pic"] = host::PicBuilder().line(9, 9).end().take();
  host::Recorder rec;

  VwProc *proc = api.allocProc();
  if (proc == nullptr) {
    return Stop::AllocProc;
  }
  // Routines registered before VwLocalUp are replaced, also when it fails.
  for (int id = SO_ROUTINE_FIRST; id <= SO_ROUTINE_LAST; id++) {
    api.setSoRtn(static_cast<int16_t>(id),
                 reinterpret_cast<SoRtn>(&host::Recorder::Break), proc);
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
    size_t before = shim.live.size();
    api.streamClose(handle, proc); // harmless: there is nothing to free
    EXPECT_EQ(shim.live.size(), before);
    stop = Stop::StreamOpen;
  } else {
    api.streamSection(handle, proc);
    uint32_t before = shim.calls;
    while (rec.endBreaks == 0) {
      api.streamRead(handle, proc);
    }
    EXPECT_EQ(shim.calls, before) << "nothing is allocated while reading";
    EXPECT_EQ(host::DrawingOf(rec.calls).size(), 2u);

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
      Stop stop;
      uint32_t failed;
      std::vector<size_t> seen;
      std::set<void *> left;
      {
        Watch watch(n, persist);
        stop = RunSequence();
        failed = shim.failed;
        seen = shim.sizes;
        left = shim.live;
      }
      EXPECT_TRUE(left.empty())
          << left.size() << " blocks left after n = " << n;
      if (failed == 0) {
        EXPECT_EQ(stop, Stop::None);
        ASSERT_EQ(seen.size(), 4u);
        for (size_t i = 0; i < 4; i++) {
          EXPECT_EQ(seen[i], sizes[i]) << "allocation " << i + 1;
        }
        break;
      }
      EXPECT_EQ(failed, 1u) << "every path stops at its first failure";
      ASSERT_LE(n, 4u);
      EXPECT_EQ(stop, expected[n - 1]) << "allocation " << n << " failing";
      EXPECT_EQ(seen.size(), n);
    }
    EXPECT_EQ(n, 5u);
  }
}

// The cleared promises: the block comes back all zero although the shim
// fills fresh blocks with 0xA5, and so does the read buffer.
TEST(Exhaustion, FreshBlocksAreCleared) {
  Watch watch(0, false);
  VwProc *proc = test::Api().allocProc();
  ASSERT_NE(proc, nullptr);
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(proc);
  EXPECT_EQ(std::count(bytes, bytes + sizeof(VwProc), 0),
            static_cast<std::ptrdiff_t>(sizeof(VwProc)));
  host::MemFile file(host::PicBuilder().end().take());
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
  EXPECT_TRUE(shim.live.empty());
}
