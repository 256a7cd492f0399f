// file_bytes.h - a whole file's bytes, for the test kit's programs and the
// tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace rorar::test {

// The bytes of the file at `path`; false when it cannot be read.
inline bool FileBytes(const std::string &path, std::string *bytes) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  *bytes = all.str();
  return in.good() || in.eof();
}

} // namespace rorar::test
