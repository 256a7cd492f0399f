// pixbuf_fuzzer.cpp - the libFuzzer target over the gdk-pixbuf loader: its
// routines driven as gdk-pixbuf drives them, with the filter linked in
// (testkit/pixbuf_drive.h tells how the input is read). A broken promise of
// the loader aborts.
#include <cstdio>
#include <cstdlib>

#include "pixbuf_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string problem = rorar::fuzz::CheckPixbufInput(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "pixbuf_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
