// pictures.h - the generated PIC files that the benchmarks decode, and a
// lean memory BlockFile to serve them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vwfile.h"

namespace rorar::bench {

enum class Picture { Lines, Polygons, Texts, Chart };

const char *PictureName(Picture picture);

// A picture of about `bytes` bytes (at least a few KiB), the same for the
// same arguments: a 17-byte header, opcodes, and an end opcode.
std::vector<uint8_t> MakePicture(Picture picture, size_t bytes,
                                 uint64_t seed = 1);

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
