// Replays every input that the fuzz target ever found, and its seed corpus,
// through the same checks as the fuzz target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>

#include "drive.h"
#include "seeds.h"

namespace {

std::vector<std::string> FilesIn(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name[0] != '.' && name != "README") {
        out.push_back(dir + "/" + name);
      }
    }
    closedir(d);
  }
  return out;
}

// What the fuzz target does with one input.
std::string Check(const std::vector<uint8_t> &input) {
  return rorar::fuzz::CheckInput(input.data(), input.size());
}

} // namespace

TEST(FuzzReplay, RegressionInputs) {
  const char *data = std::getenv("RORAR_TEST_DATA");
  std::string dir =
      std::string(data != nullptr ? data : "tests/data") + "/fuzz-regressions";
  for (const std::string &path : FilesIn(dir)) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), {});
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
