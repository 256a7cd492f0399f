// replay.h - the inputs that a fuzz target found, for the tests that replay
// them: every file of a folder of the test data (RORAR_TEST_DATA, else
// tests/data) but its README.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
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
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      const std::string file = e->d_name;
      if (file[0] == '.' || file == "README") {
        continue;
      }
      std::ifstream in(dir + "/" + file, std::ios::binary);
      out.emplace_back(dir + "/" + file,
                       std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()));
    }
    closedir(d);
  }
  return out;
}

} // namespace rorar::test
