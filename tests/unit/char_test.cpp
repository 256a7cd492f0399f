// The character handle: the refill and its host calls, taking characters,
// the position, every kind of seek, and opening related files by name or
// base name.
#include <gtest/gtest.h>

#include "alloc_fault.h"
#include "pic_test.h"

namespace rorar::test {
namespace {

// A file in memory with a character handle on it. file is declared before h because members are
// initialised in that order and h is made from it; the destructor releases the handle while the
// file still exists.
struct Handle {
  test::MemFile file;
  CharFile *h;
  explicit Handle(Bytes data, int32_t start = 0)
      : file(std::move(data), start), h(VwBlockToChar(file.file())) {}
  ~Handle() { VwCharToBlock(h); }
  int32_t byteAt(int32_t pos) const { return file.data()[pos]; }
};

TEST(Refill, AsksThePositionSeeksOnlyWhenElsewhereThenReads) {
  const struct {
    const char *name;
    int32_t start;
    uint32_t tellFails, seekFails;
    test::ReadFault readFault;
    const char *ops;
    int32_t result; // the offset of the byte returned, or -1
    // Bytes held after the refill. A failed read leaves 0, although the host had delivered 100.
    uint32_t fill;
  } cases[] = {
      {"host elsewhere",
       100,
       0,
       0,
       {},
       "tell seek(0,0) read(2048)=2048",
       0,
       2048},
      {"host at the buffer", 0, 0, 0, {}, "tell read(2048)=2048", 0, 2048},
      {"position unknown",
       0,
       1,
       0,
       {},
       "tell seek(0,0) read(2048)=2048",
       0,
       2048},
      {"seek fails: read where the host stands",
       100,
       0,
       1,
       {},
       "tell seek(0,0) read(2048)=2048",
       100,
       2048},
      {"read fails after 100 bytes",
       0,
       0,
       0,
       {{1, false}, 100, true},
       "tell read(2048)=100",
       -1,
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Handle t(Counting(5000), c.start);
    t.file.tellFault.nth = c.tellFails;
    t.file.seekFault.nth = c.seekFails;
    t.file.readFault = c.readFault;
    int32_t got = VwTakeChar(t.h);
    EXPECT_EQ(got, c.result < 0 ? -1 : t.byteAt(c.result));
    EXPECT_EQ(Ops(t.file.log), c.ops);
    EXPECT_EQ(t.h->fill, c.fill);
    // The position comes from the handle's own bookkeeping, not the host: where the seek failed,
    // the byte came from offset 100 and the position is still 1.
    EXPECT_EQ(VwCharTell(t.h), c.result < 0 ? 0 : 1);
  }
}

// 5000 bytes take three refills: 2048 + 2048 + 904. No seek appears, since each read leaves the
// host where the next buffer starts.
TEST(TakeChar, FileOf5000BytesByteByByte) {
  Handle t(Counting(5000));
  for (int32_t i = 0; i < 5000; i++) {
    ASSERT_EQ(VwTakeChar(t.h), t.byteAt(i)) << "byte " << i;
  }
  EXPECT_EQ(VwCharTell(t.h), 5000);
  EXPECT_EQ(Ops(t.file.log), "tell read(2048)=2048 tell read(2048)=2048 "
                             "tell read(2048)=904");
  // The end is not remembered: every refill asks again, and stays the end.
  t.file.clearLog();
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(VwTakeChar(t.h), -1);
    EXPECT_EQ(VwCharTell(t.h), 5000);
  }
  EXPECT_EQ(Ops(t.file.log), "tell read(2048)=0 tell read(2048)=0 "
                             "tell read(2048)=0");
}

// With origins other than 2, a target inside the buffer moves the handle without a host call. One
// outside it makes the host seek and drops the buffer, so the next character costs a tell and a
// read.
TEST(CharSeek, EveryCase) {
  const struct {
    const char *name;
    // 2048 uses up the first buffer without loading another; 2049 loads the one at 2048, so that
    // offset 5 lies before it.
    int32_t taken; // characters taken before the seek
    int32_t offset;
    int16_t origin;
    // Counted from the file's creation, not from the seek: taking 5 characters has cost one tell,
    // so tellFails 2 hits the tell inside the seek.
    uint32_t seekFails, tellFails; // n-th host call to fail
    int32_t result;
    // Origin 2 has the host seek from the end and asks where that is: -10 gives 4990, outside the
    // buffer, so a seek to 4990 follows; -4000 gives 1000, still buffered, so none does.
    const char *ops;     // host calls of the seek
    // A failed origin 2 leaves the position at 5, but a failed reload seek has already moved it to
    // 3000.
    int32_t position;    // VwCharTell after it
    // After the failed reload seek the host is not at 3000, so the refill seeks again and reads
    // the last 2000 bytes.
    const char *takeOps; // host calls of taking the next character
  } cases[] = {
      {"origin 0 inside the buffer", 1, 1000, 0, 0, 0, 0, "", 1000, ""},
      {"origin 0 to the first byte past the buffer", 1, 2048, 0, 0, 0, 0,
       "seek(0,2048)", 2048, "tell read(2048)=2048"},
      {"origin 0 before the buffer", 2049, 5, 0, 0, 0, 0, "seek(0,5)", 5,
       "tell read(2048)=2048"},
      {"origin 0 past the end", 1, 6000, 0, 0, 0, 0, "seek(0,6000)", 6000,
       "tell read(2048)=0"},
      {"origin 3 counts from the start", 10, 500, 3, 0, 0, 0, "", 500, ""},
      {"origin -1 counts from the start", 10, 600, -1, 0, 0, 0, "", 600, ""},
      {"origin 1, 0, bytes unread", 10, 0, 1, 0, 0, 0, "", 10, ""},
      {"origin 1, 0, buffer used up", 2048, 0, 1, 0, 0, 0, "seek(0,2048)", 2048,
       "tell read(2048)=2048"},
      {"origin 1, -1, after the first byte", 1, -1, 1, 0, 0, 0, "", 0, ""},
      {"origin 2, -10", 1, -10, 2, 0, 0, 0, "seek(2,-10) tell seek(0,4990)",
       4990, "tell read(2048)=10"},
      {"origin 2 into the buffer", 1, -4000, 2, 0, 0, 0, "seek(2,-4000) tell",
       1000, ""},
      {"origin 2, the host seek fails", 5, -10, 2, 1, 0, -1, "seek(2,-10)", 5,
       ""},
      {"origin 2, the position query fails", 5, -10, 2, 0, 2, -1,
       "seek(2,-10) tell", 5, ""},
      {"the reload seek fails", 1, 3000, 0, 1, 0, -1, "seek(0,3000)", 3000,
       "tell seek(0,3000) read(2048)=2000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Handle t(Counting(5000));
    for (int32_t i = 0; i < c.taken; i++) {
      ASSERT_EQ(VwTakeChar(t.h), t.byteAt(i));
    }
    t.file.clearLog();
    t.file.seekFault.nth = c.seekFails;
    t.file.tellFault.nth = c.tellFails;
    EXPECT_EQ(VwCharSeek(t.h, c.offset, c.origin), c.result);
    EXPECT_EQ(Ops(t.file.log), c.ops);
    EXPECT_EQ(VwCharTell(t.h), c.position);
    t.file.seekFault.nth = 0;
    t.file.tellFault.nth = 0;
    t.file.clearLog();
    EXPECT_EQ(VwTakeChar(t.h), c.position < 5000 ? t.byteAt(c.position) : -1);
    EXPECT_EQ(Ops(t.file.log), c.takeOps);
  }
}

// The first open fails; the second asks for the base name through the file
// already held.
TEST(BlockOpen, SecondOpenAsksForTheBaseName) {
  const struct {
    const char *name;
    // What follows the last slash, backslash or colon: d:\p/q\r gives r, and a name ending in one
    // of them gives an empty base, which is still asked for.
    const char *base;
  } cases[] = {{"a/b/c", "c"},      {"x:c", "c"},   {"a\\b", "b"},
               {"d:\\p/q\\r", "r"}, {"abc", "abc"}, {"a/b/", ""},
               {"/abc", "abc"},     {":", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    test::MemFile root(Bytes{});
    root.related[c.base] = Bytes{1, 2, 3};
    // Needed for abc, where name and base are equal: without the fault the first open would
    // already find the file.
    root.openFault.nth = 1;
    BlockFile *opened = VwBlockOpen(root.file(), c.name, 0);
    EXPECT_EQ(Ops(root.log),
              std::string("open(1,") + c.name + ") open(9," + c.base + ")");
    EXPECT_EQ(root.relatedAskedThrough, root.file());
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(opened, root.children[0]->file());
  }
}

TEST(BlockOpen, ResultsOfTheOpens) {
  // Failure is a pointer with all bits set, not null, so a null check would miss it.
  const auto failed = reinterpret_cast<BlockFile *>(~uintptr_t{0});
  {
    SCOPED_TRACE("empty name: no host call");
    test::MemFile root(Bytes{});
    EXPECT_EQ(VwBlockOpen(root.file(), "", 0), failed);
    EXPECT_TRUE(root.log.empty());
  }
  {
    SCOPED_TRACE("the first open succeeds");
    test::MemFile root(Bytes{});
    root.related["dir/x"] = Bytes{1};
    BlockFile *opened = VwBlockOpen(root.file(), "dir/x", 7);
    EXPECT_EQ(Ops(root.log), "open(1,dir/x)");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(opened, root.children[0]->file());
  }
  {
    SCOPED_TRACE("both fail");
    test::MemFile root(Bytes{});
    EXPECT_EQ(VwBlockOpen(root.file(), "dir/x", 0), failed);
    EXPECT_EQ(Ops(root.log), "open(1,dir/x) open(9,x)");
  }
  {
    SCOPED_TRACE("a base name of 255 bytes fits the record");
    test::MemFile root(Bytes{});
    std::string base(255, 'n');
    root.related[base] = Bytes{1};
    root.openFault.nth = 1;
    EXPECT_NE(VwBlockOpen(root.file(), ("dir/" + base).c_str(), 0), failed);
    EXPECT_EQ(Ops(root.log), "open(1,dir/" + base + ") open(9," + base + ")");
  }
  {
    SCOPED_TRACE("a base name of 256 bytes: no second open");
    test::MemFile root(Bytes{});
    std::string name = "dir/" + std::string(256, 'n');
    // The file exists under its base name, so a second open would have succeeded; failure here
    // shows that none was made.
    root.related[std::string(256, 'n')] = Bytes{1};
    EXPECT_EQ(VwBlockOpen(root.file(), name.c_str(), 0), failed);
    EXPECT_EQ(Ops(root.log), "open(1," + name + ")");
  }
}

TEST(CharBlockOpen, OpensReadsAndClosesARelatedFile) {
  Handle t(Counting(10));
  t.file.related["side.pic"] = Bytes{42, 43};
  // a:side.pic is not among the related files, so the open falls back to side.pic.
  CharFile *side = VwCharBlockOpen(t.h, "a:side.pic", 0);
  ASSERT_NE(side, reinterpret_cast<CharFile *>(~uintptr_t{0}));
  ASSERT_EQ(t.file.children.size(), 1u);
  test::MemFile &child = *t.file.children[0];
  EXPECT_EQ(side->file, child.file());
  EXPECT_EQ(VwTakeChar(side), 42);
  EXPECT_EQ(VwCharBlockClose(side), 0);
  EXPECT_EQ(child.closes, 1u);
  EXPECT_EQ(t.file.closes, 0u);
}

TEST(CharBlockOpen, FailsWithoutAHandleWhenTheFileIsMissing) {
  Handle t(Counting(10));
  AllocWatch watch;
  EXPECT_EQ(VwCharBlockOpen(t.h, "missing", 0),
            reinterpret_cast<CharFile *>(~uintptr_t{0}));
  // No allocation: the handle is made only once a file is open.
  EXPECT_EQ(watch.count(), 0u);
}

TEST(CharBlockOpen, ClosesWhatItOpenedWhenMemoryRunsOut) {
  Handle t(Counting(10));
  t.file.related["side.pic"] = Bytes{42};
  AllocWatch watch;
  // The file opens first, then the handle's allocation fails; the caller gets nothing to close it
  // with, so it must be closed before returning.
  watch.failNth(1);
  EXPECT_EQ(VwCharBlockOpen(t.h, "side.pic", 0),
            reinterpret_cast<CharFile *>(~uintptr_t{0}));
  EXPECT_EQ(watch.count(), 1u);
  ASSERT_EQ(t.file.children.size(), 1u);
  EXPECT_EQ(t.file.children[0]->closes, 1u);
}

} // namespace
} // namespace rorar::test
