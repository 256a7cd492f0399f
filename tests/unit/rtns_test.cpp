// The routine table that VwGetRtns fills, for every kind of slot count.
#include <gtest/gtest.h>

#include <array>

#include "pic_test.h"

namespace rorar::test {
namespace {

// The routines differ in signature, so each is cast to the table's type; the results here are only
// compared, not called.
template <typename F> VwRtn R(F *routine) {
  return reinterpret_cast<VwRtn>(routine);
}
// Not null, so a slot set to nullptr can be told from one left untouched.
const VwRtn kSentinel = reinterpret_cast<VwRtn>(static_cast<uintptr_t>(0x5A));

TEST(GetRtns, SlotsForEverySlotCount) {
  const VwRtn entries[18] = {R(&VwStreamOpen),  R(&VwStreamSection),
                             R(&VwStreamRead),  R(&VwStreamTell),
                             R(&VwStreamSeek),  R(&VwGetInfo),
                             R(&VwGetData),     R(&VwSetData),
                             R(&VwLocalUp),     R(&VwLocalDown),
                             R(&VwAllocProc),   R(&VwFreeProc),
                             R(&VwSetUser),     R(&VwSetSoRtn),
                             R(&VwStreamClose), nullptr,
                             nullptr,           R(&VwStreamReadRecord)};
  // The first 18 slots are expected even for counts 0 and 1, so a table needs room for them
  // whatever count it passes.
  for (uint16_t slots : {0, 1, 17, 18, 19, 20, 65535}) {
    SCOPED_TRACE(slots);
    std::array<VwRtn, 24> table;
    table.fill(kSentinel);
    VwGetRtns(table.data(), slots);
    for (size_t i = 0; i < 18; i++) {
      EXPECT_EQ(table[i], entries[i]) << "slot " << i;
    }
    // Slot 18 alone depends on the count: 18 leaves the sentinel, 19 fills it.
    EXPECT_EQ(table[18], slots >= 19 ? R(&VwDoSpecial) : kSentinel);
    // Even 65535 must write nothing past slot 18; the five spare elements show an overrun.
    for (size_t i = 19; i < table.size(); i++) {
      EXPECT_EQ(table[i], kSentinel) << "slot " << i;
    }
  }
}

TEST(GetRtns, NoOpEntriesChangeNothing) {
  const std::array<uint8_t, 8> a0 = {1, 2, 3, 4, 5, 6, 7, 8};
  std::array<uint8_t, 8> a = a0, b = a0, c = a0;
  VwStreamReadRecord(a.data(), b.data(), c.data());
  VwDoSpecial(a.data(), b.data(), c.data(), a.data(), b.data(), c.data());
  // Null arguments must return normally, so neither routine may dereference them.
  VwStreamReadRecord(nullptr, nullptr, nullptr);
  VwDoSpecial(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, a0);
  EXPECT_EQ(c, a0);
}

} // namespace
} // namespace rorar::test
