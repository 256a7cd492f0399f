// pic_fuzzer.cpp - the libFuzzer target. The first bytes of the input
// choose the break answers, the checkpoints and restores and a file fault;
// the rest is the PIC file, which is also read through a character handle
// with seeks drawn from those bytes. Any property that fails aborts with
// its description, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string problem = rorar::fuzz::CheckInput(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "pic_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
