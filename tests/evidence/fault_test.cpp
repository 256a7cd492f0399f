// Host file faults over whole pictures: every failure the memory file can
// inject, at every call of its kind that a reading of a multi-block picture
// makes. Drive checks the call protocol of every read call and, where the
// fault cannot change what the filter sees, the drawing; AddressSanitizer
// (in that build) checks every access.
#include <gtest/gtest.h>

#include <algorithm>

#include "drive.h"
#include "linked.h"
#include "memfile.h"
#include "picbuild.h"

using namespace rorar;
using fuzz::DriveConfig;
using fuzz::FaultKind;
using fuzz::Policy;

namespace {

// About 14 KB in four blocks, with few objects between runs of skipped
// bytes; a line, a text and a polygon straddle the block edges.
std::vector<uint8_t> Fixture() {
  test::PicBuilder b;
  b.move(10, 10).line(100, 100).text(0x03, "first").padTo(1500);
  b.polygon({{1, 1}, {50, 1}, {50, 50}}, true).color(9).padTo(4093);
  b.line(200, 300).padTo(6000).textSize(80, 160).color(2).padTo(8185);
  b.text(0x11, "across the edge").padTo(10000);
  b.polygon(std::vector<std::pair<int, int>>(140, {7, 9})).padTo(12280);
  b.polygon({{3, 3}, {4, 4}, {5, 5}, {6, 6}}).padTo(14000);
  b.line(1, 2).end();
  return b.take();
}

struct Mode {
  const char *name;
  uint8_t pauses;
  Policy policy;
};
const Mode kModes[] = {
    {"straight through", 0, Policy::Plain},
    {"pause at every object", 0xFF, Policy::Plain},
    {"checkpoint and restore at every pause", 0xFF, Policy::RestoreHere}};

struct FaultCase {
  const char *name;
  FaultKind kind;
  bool persist;
  uint32_t deliver;
  bool fail;
};
const FaultCase kFaults[] = {
    {"read fails, nothing delivered", FaultKind::Read, false, 0, true},
    {"every read from then on fails", FaultKind::Read, true, 0, true},
    {"read delivers 1 byte", FaultKind::Read, false, 1, false},
    {"read delivers 100 bytes and fails", FaultKind::Read, false, 100, true},
    {"every read from then on delivers 4095", FaultKind::Read, true, 4095,
     false},
    {"seek fails", FaultKind::Seek, false, 0, true},
    {"every seek from then on fails", FaultKind::Seek, true, 0, true},
    {"tell fails", FaultKind::Tell, false, 0, true},
};

uint32_t CallsOf(FaultKind kind, const fuzz::DriveResult &clean) {
  switch (kind) {
  case FaultKind::Read:
    return clean.fileReads;
  case FaultKind::Seek:
    return clean.fileSeeks;
  case FaultKind::Tell:
    return clean.fileTells;
  default:
    return 0;
  }
}

} // namespace

TEST(FileFaults, EveryFaultAtEveryCall) {
  const std::vector<uint8_t> file = Fixture();
  for (const Mode &mode : kModes) {
    DriveConfig base;
    base.pauses = mode.pauses;
    base.policy = mode.policy;
    fuzz::DriveResult clean = fuzz::Drive(file, base);
    ASSERT_EQ(clean.problem, "") << mode.name;
    ASSERT_GE(clean.fileReads, 4u) << "the fixture spans four blocks";
    ASSERT_GE(clean.drawing.size(), 9u);
    for (const FaultCase &fault : kFaults) {
      // One call past the last, where the fault never comes.
      uint32_t calls = CallsOf(fault.kind, clean) + 1;
      for (uint32_t k = 1; k <= calls; k++) {
        DriveConfig c = base;
        c.fault = fault.kind;
        c.nth = k;
        c.persist = fault.persist;
        c.deliver = fault.deliver;
        c.failRead = fault.fail;
        fuzz::DriveResult r = fuzz::Drive(file, c);
        EXPECT_EQ(r.problem, "")
            << mode.name << ", " << fault.name << ", at call " << k;
        if (k == calls) {
          EXPECT_EQ(r.drawing, clean.drawing)
              << mode.name << ", " << fault.name << ": no fault, same picture";
        }
      }
    }
  }
}

// The reader positions the file before every read, so a file that another
// user moved between read calls, or that starts elsewhere, gives the same
// picture (Drive compares it with the uninterrupted reading).
TEST(FileFaults, FileMovedBehindTheReadersBack) {
  const std::vector<uint8_t> file = Fixture();
  const int32_t size = static_cast<int32_t>(file.size());
  for (int32_t where : {0, 17, 4095, 4096, size, size + 5000, INT32_MAX}) {
    DriveConfig c;
    c.pauses = 0xFF;
    c.policy = Policy::MoveFile;
    c.where = where;
    uint64_t calls = fuzz::Drive(file, c).readCalls;
    for (uint32_t k = 0; k <= calls; k++) { // 0: before every call
      c.moveCall = k;
      EXPECT_EQ(fuzz::Drive(file, c).problem, "")
          << "moved to " << where << " before read call " << k;
    }
    DriveConfig start;
    start.fault = FaultKind::Start;
    start.where = where;
    start.pauses = 0x81;
    EXPECT_EQ(fuzz::Drive(file, start).problem, "") << "starts at " << where;
  }
}

// With a seek failing as well, a moved file feeds the reader the wrong
// bytes: any picture may come of it, but the protocol still holds.
TEST(FileFaults, MovedFileAndFailingSeeks) {
  const std::vector<uint8_t> file = Fixture();
  DriveConfig c;
  c.pauses = 0x55;
  c.policy = Policy::MoveFile;
  c.fault = FaultKind::Seek;
  for (int32_t where : {3, 5000, static_cast<int32_t>(file.size()) - 1}) {
    for (uint32_t k = 1; k <= 12; k++) {
      for (bool persist : {false, true}) {
        c.where = where;
        c.nth = k;
        c.persist = persist;
        EXPECT_EQ(fuzz::Drive(file, c).problem, "")
            << "moved to " << where << ", seek " << k << " fails";
      }
    }
  }
}

// The character handle under the same faults: the bytes taken one by one
// are the file's bytes (a failed read ends them early); a refill positions
// the host file itself whenever the host cannot tell where it is or the
// file has moved.
TEST(FileFaults, CharacterReadingUnderFaults) {
  const std::vector<uint8_t> file = Fixture();
  enum Expect { Same, Prefix, Any };
  struct Case {
    const char *name;
    FaultKind kind;
    bool persist;
    uint32_t deliver;
    bool fail;
    bool move; // the host file is moved before every refill
    Expect outcome;
  };
  const Case cases[] = {
      {"read fails", FaultKind::Read, false, 0, true, false, Prefix},
      {"short reads", FaultKind::Read, true, 700, false, false, Same},
      {"short read that fails", FaultKind::Read, false, 700, true, true,
       Prefix},
      {"file moved", FaultKind::None, false, 0, true, true, Same},
      {"tell fails, file moved", FaultKind::Tell, false, 0, true, true, Same},
      {"every tell fails", FaultKind::Tell, true, 0, true, true, Same},
      {"seek fails, file moved", FaultKind::Seek, false, 0, true, true, Any},
  };
  for (const Case &t : cases) {
    for (uint32_t k = 1; k <= 12; k++) {
      test::MemFile mem(file);
      test::Fault unused;
      test::Fault *fault = t.kind == FaultKind::Seek   ? &mem.seekFault
                           : t.kind == FaultKind::Tell ? &mem.tellFault
                           : t.kind == FaultKind::Read ? &mem.readFault
                                                       : &unused;
      fault->nth = k;
      fault->persist = t.persist;
      mem.readFault.deliver = t.deliver;
      mem.readFault.fail = t.fail;
      CharFile *handle = VwBlockToChar(mem.file());
      ASSERT_NE(handle, nullptr);
      std::vector<uint8_t> got;
      for (;;) {
        if (t.move && handle->unread == 0) {
          mem.moveTo(static_cast<int32_t>(got.size() * 7 % file.size()));
        }
        int32_t c = VwTakeChar(handle);
        if (c < 0 || got.size() > 2 * file.size()) {
          break;
        }
        got.push_back(static_cast<uint8_t>(c));
      }
      BlockFile *back = VwCharToBlock(handle);
      EXPECT_EQ(back, mem.file());
      if (t.outcome == Same) {
        EXPECT_EQ(got, file) << t.name << " at call " << k;
      } else if (t.outcome == Prefix) {
        ASSERT_LE(got.size(), file.size()) << t.name << " at call " << k;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin()))
            << t.name << " at call " << k;
      }
    }
  }
}

// A host that damages the save record before restoring it: positions before
// the file, past its end and at the largest positions a file may have are
// refused or end the data; the protocol holds and the picture ends.
TEST(FileFaults, DamagedSavePosition) {
  const std::vector<uint8_t> file = Fixture();
  for (uint8_t tamper = 1; tamper < 64; tamper++) {
    for (Policy policy : {Policy::Plain, Policy::RestoreHere}) {
      DriveConfig c;
      c.pauses = 0x0F;
      c.policy = policy;
      c.tamper = tamper;
      EXPECT_EQ(fuzz::Drive(file, c).problem, "")
          << "position " << fuzz::TamperedPosition(tamper, file.size());
    }
  }
}
