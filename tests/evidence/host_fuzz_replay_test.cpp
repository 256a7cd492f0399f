// Replays every input that the host target ever found, and its seed
// corpus (every seed picture in every character set), through the same
// checks as the host target.
#include <gtest/gtest.h>

#include <string>

#include "host_drive.h"
#include "replay.h"
#include "seeds.h"

namespace {

std::string Check(const std::vector<uint8_t> &input) {
  return rorar::fuzz::CheckHostInput(input.data(), input.size());
}

} // namespace

TEST(HostFuzzReplay, RegressionInputs) {
  const auto inputs = rorar::test::RegressionInputs("host-fuzz-regressions");
  EXPECT_FALSE(inputs.empty());
  for (const auto &[path, input] : inputs) {
    EXPECT_EQ(Check(input), "") << path;
  }
}

TEST(HostFuzzReplay, SeedCorpus) {
  for (const auto &[control, bytes] : rorar::fuzz::HostSeedControls()) {
    for (const auto &[picture, file] : rorar::fuzz::SeedPictures()) {
      std::vector<uint8_t> input = bytes;
      input.insert(input.end(), file.begin(), file.end());
      EXPECT_EQ(Check(input), "") << picture << "." << control;
    }
  }
}
