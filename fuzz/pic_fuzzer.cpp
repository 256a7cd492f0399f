// pic_fuzzer.cpp - the libFuzzer target. The first bytes of the input
// choose the break answers, the checkpoints and restores and a file fault;
// the rest is the PIC file. Any property that fails aborts with its
// description, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace rorar::fuzz;
  DriveConfig config = ConfigFromBytes(data, size);
  size_t skip = size < kControlBytes ? size : kControlBytes;
  std::vector<uint8_t> file(data + skip, data + size);
  DriveResult result = Drive(file, config);
  if (!result.problem.empty()) {
    std::fprintf(stderr, "pic_fuzzer: %s\n", result.problem.c_str());
    std::abort();
  }
  return 0;
}
