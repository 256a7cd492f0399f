// replay.h - the inputs that a fuzz target found, for the tests that replay
// them: every file of a folder of the test data (RORAR_TEST_DATA, else
// tests/data) but its README.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace rorar::test {

// (path, bytes) of every input in the folder `name` of the test data.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>>
RegressionInputs(const std::string &name) {
  const char *data = std::getenv("RORAR_TEST_DATA");
  const std::string dir =
      std::string(data != nullptr ? data : "tests/data") + "/" + name;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  // std::filesystem reads folders with 64-bit entries on 32-bit machines
  // too, where readdir without large-file support fails.
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string file = entry.path().filename().string();
    if (file[0] == '.' || file == "README") {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    out.emplace_back(entry.path().string(),
                     std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()));
  }
  return out;
}

} // namespace rorar::test
