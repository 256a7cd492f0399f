// mutate.h - what the fuzz targets over PIC files share: a failed check
// aborts with its description, so that libFuzzer keeps the input; and the
// mutator: half the time an edit of whole opcodes (testkit/opcode_mutator.h)
// of the PIC file behind the target's control bytes, otherwise, or when no
// such edit fits, libFuzzer's own edits of bytes, which also take the
// dictionary's words (fuzz/pic.dict).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "opcode_mutator.h"

inline int AbortOn(const char *target, const std::string &problem) {
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", target, problem.c_str());
    std::abort();
  }
  return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

inline size_t MutateInput(uint8_t *data, size_t size, size_t maxSize,
                          unsigned seed, size_t controlBytes) {
  if (seed % 2 == 0) {
    size_t made =
        rorar::fuzz::MutateOpcodes(data, size, maxSize, controlBytes, seed / 2);
    if (made != 0) {
      return made;
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}
