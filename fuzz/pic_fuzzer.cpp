// pic_fuzzer.cpp - the libFuzzer target. The first bytes of the input
// choose the break answers, the checkpoints and restores and a file fault;
// the rest is the PIC file, which is also read through a character handle
// with seeks drawn from those bytes. Any property that fails aborts with
// its description, so that libFuzzer keeps the input. Its mutator edits
// whole opcodes as well as bytes (mutate.h).
#include "drive.h"
#include "mutate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return AbortOn("pic_fuzzer", rorar::fuzz::CheckInput(data, size));
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size,
                                          size_t maxSize, unsigned seed) {
  return MutateInput(data, size, maxSize, seed, rorar::fuzz::kControlBytes);
}
