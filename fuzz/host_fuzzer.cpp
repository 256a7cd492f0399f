// host_fuzzer.cpp - the libFuzzer target over the host's shared reading:
// the first bytes choose the character set, the budget, the pauses and an
// item of the filter's information call; the rest is the file
// (testkit/host_drive.h). A broken promise aborts.
#include "host_drive.h"
#include "mutate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return AbortOn("host_fuzzer", rorar::fuzz::CheckHostInput(data, size));
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size,
                                          size_t maxSize, unsigned seed) {
  return MutateInput(data, size, maxSize, seed, rorar::fuzz::kHostControlBytes);
}
