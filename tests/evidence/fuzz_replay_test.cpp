// Replays every input that the fuzz target ever found, and its seed corpus,
// through the same checks as the fuzz target.
#include <gtest/gtest.h>

#include <string>

#include "drive.h"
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
