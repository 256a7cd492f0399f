// Replays every input that the fuzz target ever found, and its seed corpus,
// through the same checks as the fuzz target; and the targets' edits of
// whole opcodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drive.h"
#include "opcode_mutator.h"
#include "pic_format.h"
#include "replay.h"
#include "seeds.h"

namespace {

// What the fuzz target does with one input.
std::string Check(const std::vector<uint8_t> &input) {
  return rorar::fuzz::CheckInput(input.data(), input.size());
}

} // namespace

TEST(FuzzReplay, RegressionInputs) {
  const auto inputs = rorar::test::RegressionInputs("fuzz-regressions");
  // A folder not found would pass unseen.
  EXPECT_FALSE(inputs.empty());
  for (const auto &[path, input] : inputs) {
    EXPECT_EQ(Check(input), "") << path;
  }
}

TEST(FuzzReplay, SeedCorpus) {
  for (const auto &[control, bytes] : rorar::fuzz::SeedControls()) {
    for (const auto &[picture, file] : rorar::fuzz::SeedPictures()) {
      std::vector<uint8_t> input = bytes;
      input.insert(input.end(), file.begin(), file.end());
      EXPECT_EQ(Check(input), "") << picture << "." << control;
    }
  }
}

// The edits of whole opcodes keep the control bytes and the header, stay
// within the size allowed, change the file more often than not, and the same
// seed makes the same edit.
TEST(OpcodeMutator, EditsWithinTheSizeAllowed) {
  using rorar::fuzz::MutateOpcodes;
  constexpr size_t kPrefix = rorar::fuzz::kControlBytes;
  constexpr size_t kHead = kPrefix + sizeof rorar::host::kPicHeader;
  size_t changed = 0, tries = 0;
  for (const auto &[name, picture] : rorar::fuzz::SeedPictures()) {
    std::vector<uint8_t> input(kPrefix, 0x5A);
    input.insert(input.end(), picture.begin(), picture.end());
    for (uint32_t seed = 0; seed < 64; seed++) {
      // Room for a little more than the file, not for every new opcode.
      const size_t maxSize = input.size() + 300;
      std::vector<uint8_t> a(input), b(input);
      a.resize(maxSize, 0xEE);
      b.resize(maxSize, 0xEE);
      const size_t n =
          MutateOpcodes(a.data(), input.size(), maxSize, kPrefix, seed);
      ASSERT_EQ(MutateOpcodes(b.data(), input.size(), maxSize, kPrefix, seed),
                n);
      ASSERT_EQ(a, b) << name << " " << seed;
      tries++;
      if (n == 0) {
        ASSERT_TRUE(std::equal(input.begin(), input.end(), a.begin()));
        continue;
      }
      ASSERT_LE(n, maxSize);
      ASSERT_GE(n, kHead);
      EXPECT_TRUE(std::equal(input.begin(), input.begin() + kHead, a.begin()))
          << name << " " << seed;
      changed += n != input.size() ||
                 !std::equal(input.begin(), input.end(), a.begin());
    }
  }
  EXPECT_GT(changed * 2, tries) << changed << " of " << tries;
}
