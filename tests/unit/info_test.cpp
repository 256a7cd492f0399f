// The format identity PicId and the information items of VwGetInfo.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "pic_test.h"

namespace rorar::test {
namespace {

// Marks bytes that a call must leave alone. A routine that wrote this same value would go
// unnoticed, so no expected answer may contain it.
constexpr uint8_t kUntouched = 0xEE;

// Asks for `item` in an area of 16 untouched bytes.
std::array<uint8_t, 16> Ask(uint16_t item, uint16_t *result) {
  // Larger than the longest answer, which takes 12 bytes, so that writing too far shows up in the
  // rest of the area.
  std::array<uint8_t, 16> area;
  area.fill(kUntouched);
  *result = Api().getInfo(area.data(), item, nullptr);
  return area;
}

// From 0 it checks the whole area, as needed for items that must write nothing.
void ExpectUntouchedFrom(const std::array<uint8_t, 16> &area, size_t from) {
  for (size_t i = from; i < area.size(); i++) {
    EXPECT_EQ(area[i], kUntouched) << "byte " << i;
  }
}

TEST(PicId, OneRecordLotusPic) {
  EXPECT_EQ(sizeof PicId / sizeof PicId[0], 1u);
  EXPECT_EQ(PicId[0].id, 1509);
  EXPECT_EQ(PicId[0].kind, 4);
  EXPECT_STREQ(PicId[0].name, "Lotus PIC");
  // Starts at the terminating NUL, at index 9, and requires that the rest of the fixed-size name
  // is filled with zeros.
  for (size_t i = std::strlen("Lotus PIC"); i < sizeof PicId[0].name; i++) {
    EXPECT_EQ(PicId[0].name[i], '\0') << "name byte " << i;
  }
}

// Items 3, 10 and 11 have the value 0 but still give result 1, which sets them apart from unknown
// items. Item 7 repeats the ID in PicId.
TEST(GetInfo, SixteenBitItemsWriteTwoBytes) {
  const struct {
    uint16_t item;
    uint16_t value;
  } cases[] = {{1, 12}, {2, 1692}, {3, 0},  {4, 400}, {5, 440},
               {6, 1},  {7, 1509}, {10, 0}, {11, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    // Starts with the opposite of the expected answer, so that the 1 must come from the call.
    uint16_t result = 0;
    auto area = Ask(c.item, &result);
    EXPECT_EQ(result, 1);
    uint16_t value = 0;
    // Copied as bytes, because the area is a byte array without a promise of alignment for 16-bit
    // access.
    std::memcpy(&value, area.data(), 2);
    EXPECT_EQ(value, c.value);
    ExpectUntouchedFrom(area, 2);
  }
}

TEST(GetInfo, BuildDateAndTimeWithTheirNul) {
  const struct {
    uint16_t item;
    const char *text;
  } cases[] = {{8, "Nov 21 1995"}, {9, "09:56:29"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    uint16_t result = 0;
    auto area = Ask(c.item, &result);
    EXPECT_EQ(result, 1);
    // The NUL counts as part of the answer: 11 characters take 12 bytes and 8 characters take 9,
    // so the caller's area needs room for it.
    size_t length = std::strlen(c.text) + 1;
    EXPECT_EQ(std::memcmp(area.data(), c.text, length), 0);
    ExpectUntouchedFrom(area, length);
  }
}

// The four bytes are laid out as the machine stores a 32-bit integer, so the expected bytes are
// reversed between the two kinds of machine.
TEST(GetInfo, CheckValueInNativeOrder) {
  uint16_t result = 0;
  auto area = Ask(12, &result);
  EXPECT_EQ(result, 1);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  const uint8_t expected[4] = {0x12, 0x34, 0x56, 0x78};
#else
  const uint8_t expected[4] = {0x78, 0x56, 0x34, 0x12};
#endif
  EXPECT_EQ(std::memcmp(area.data(), expected, 4), 0);
  ExpectUntouchedFrom(area, 4);
}

TEST(GetInfo, UnknownItemsAnswerNothing) {
  // Covers both sides of the known range 1 to 12 and the largest 16-bit number.
  for (uint16_t item : {0, 13, 14, 255, 65535}) {
    SCOPED_TRACE(item);
    uint16_t result = 1;
    auto area = Ask(item, &result);
    EXPECT_EQ(result, 0);
    ExpectUntouchedFrom(area, 0);
  }
}

} // namespace
} // namespace rorar::test
