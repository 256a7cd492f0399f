// Replays every input that the gdk-pixbuf loader's fuzz target ever found,
// and its seeds, through the same checks as the fuzz target.
#include <gtest/gtest.h>

#include <string>

#include "pixbuf_drive.h"
#include "replay.h"
#include "seeds.h"

namespace {

std::string Check(const std::vector<uint8_t> &input) {
  return rorar::fuzz::CheckPixbufInput(input.data(), input.size());
}

} // namespace

TEST(PixbufFuzzReplay, RegressionInputs) {
  const auto inputs = rorar::test::RegressionInputs("pixbuf-fuzz-regressions");
  // A folder not found would pass unseen.
  EXPECT_FALSE(inputs.empty());
  for (const auto &[path, input] : inputs) {
    EXPECT_EQ(Check(input), "") << path;
  }
}

// The seeds of scripts/ci/50-fuzz.sh: increments of 256 at the natural
// size, of 1, 7 and 256 at the natural size, and of 17, 1 and 65 at 32 by 9.
TEST(PixbufFuzzReplay, SeedCorpus) {
  const struct {
    const char *name;
    std::vector<uint8_t> control;
  } controls[] = {{"natural", {0xFF, 0xFF, 0xFF, 0xFF}},
                  {"1-7-256", {0x00, 0x06, 0xFF, 0x80}},
                  {"small", {0x10, 0x00, 0x40, 0x1F}}};
  for (const auto &c : controls) {
    for (const auto &[picture, file] : rorar::fuzz::SeedPictures()) {
      std::vector<uint8_t> input = c.control;
      input.insert(input.end(), file.begin(), file.end());
      EXPECT_EQ(Check(input), "") << picture << "." << c.name;
    }
  }
}
