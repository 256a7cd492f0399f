// picbuild.h - composes PIC files: opcodes and operands in, bytes out.
// Used by the tests, the sample generator, the benchmarks and the fuzz
// corpus.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pic_format.h"

namespace rorar::test {

class PicBuilder {
public:
  // Starts with the 17-byte header (or without it).
  explicit PicBuilder(bool header = true);

  PicBuilder &move(int x, int y);     // 0xA0
  PicBuilder &line(int x, int y);     // 0xA2
  PicBuilder &textSize(int w, int h); // 0xAC
  PicBuilder &skip(uint8_t b);        // 0xA7 and its byte
  PicBuilder &color(int index);       // 0xB0 + index
  // 0xA8, the mode byte, the string and (unless `terminate` is false) 0.
  PicBuilder &text(uint8_t mode, const std::string &s, bool terminate = true);
  // 0x30 (filled) or 0xD0 (outlined): the count byte and the points.
  PicBuilder &polygon(const std::vector<std::pair<int, int>> &points,
                      bool outlined = false);
  // A polygon whose count byte is given directly, with `points` points
  // written (fewer than the count announces when the file is cut).
  PicBuilder &rawPolygon(uint8_t count,
                         const std::vector<std::pair<int, int>> &points,
                         bool outlined = false);
  PicBuilder &end(uint8_t opcode = host::kPicEnd); // an end opcode
  PicBuilder &byte(uint8_t b);
  PicBuilder &u16(int value); // big-endian
  PicBuilder &bytes(const std::vector<uint8_t> &b);
  // Fills with 0xA7 pairs (and one 0xA0 move when an odd byte is left)
  // until the file is `size` bytes long.
  PicBuilder &padTo(size_t size);

  size_t size() const { return data_.size(); }
  const std::vector<uint8_t> &data() const { return data_; }
  std::vector<uint8_t> take() { return std::move(data_); }

private:
  std::vector<uint8_t> data_;
};

} // namespace rorar::test
