// lean_file.h - a lean memory BlockFile that serves the benchmarks'
// pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vwfile.h"

namespace rorar::bench {

// A memory BlockFile that only counts its reads and seeks: no log, no
// faults, so that it costs as little as the host can.
struct LeanFile {
  explicit LeanFile(const std::vector<uint8_t> &bytes);
  BlockFile *file() { return &base; }
  void rewind() { position = 0; }

  BlockFile base; // first, so that a BlockFile * is a LeanFile *
  const uint8_t *data;
  int64_t size;
  int64_t position = 0;
  uint64_t reads = 0;
  uint64_t seeks = 0;
};

} // namespace rorar::bench
