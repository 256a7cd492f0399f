/*
 * Appends opcodes and operands to one byte vector in the order of the calls, so a chain of calls
 * is the layout of the file. The opcode methods build on `byte` and `u16`, which return the
 * builder itself. Operands are not validated, so malformed files can be composed too.
 */
#include "picbuild.h"

namespace rorar::test {

PicBuilder::PicBuilder(bool header) {
  if (header) {
    data_.assign(host::kPicHeader, host::kPicHeader + sizeof host::kPicHeader);
  }
}

PicBuilder &PicBuilder::byte(uint8_t b) {
  data_.push_back(b);
  return *this;
}

PicBuilder &PicBuilder::u16(int value) {
  // Only the low 16 bits are kept: 2311 (0x0907) gives 09 07, and -1 gives FF FF.
  data_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  data_.push_back(static_cast<uint8_t>(value & 0xFF));
  return *this;
}

PicBuilder &PicBuilder::bytes(const std::vector<uint8_t> &b) {
  data_.insert(data_.end(), b.begin(), b.end());
  return *this;
}

PicBuilder &PicBuilder::move(int x, int y) { return byte(0xA0).u16(x).u16(y); }
PicBuilder &PicBuilder::line(int x, int y) { return byte(0xA2).u16(x).u16(y); }
PicBuilder &PicBuilder::textSize(int w, int h) {
  return byte(0xAC).u16(w).u16(h);
}
PicBuilder &PicBuilder::skip(uint8_t b) { return byte(0xA7).byte(b); }
PicBuilder &PicBuilder::color(int index) {
  return byte(static_cast<uint8_t>(0xB0 + (index & 0x0F)));
}
PicBuilder &PicBuilder::end(uint8_t opcode) { return byte(opcode); }

PicBuilder &PicBuilder::text(uint8_t mode, const std::string &s,
                             bool terminate) {
  byte(0xA8).byte(mode);
  // A 0 inside `s` is written as it is, and ends the text early for a reader that stops at the
  // first 0.
  data_.insert(data_.end(), s.begin(), s.end());
  if (terminate) {
    byte(0);
  }
  return *this;
}

PicBuilder &
PicBuilder::rawPolygon(uint8_t count,
                       const std::vector<std::pair<int, int>> &points,
                       bool outlined) {
  byte(outlined ? 0xD0 : 0x30).byte(count);
  for (const auto &[x, y] : points) {
    u16(x).u16(y);
  }
  return *this;
}

PicBuilder &PicBuilder::polygon(const std::vector<std::pair<int, int>> &points,
                                bool outlined) {
  return rawPolygon(static_cast<uint8_t>(points.size() - 1), points, outlined);
}

PicBuilder &PicBuilder::padTo(size_t size) {
  // A pair is added only while a whole one fits: from 17 bytes to 20, one pair gives 19 and the
  // single byte below gives 20. Data already that long is left alone.
  while (data_.size() + 2 <= size) {
    skip(0);
  }
  if (data_.size() < size) {
    byte(0xB7); // a colour opcode: one byte, no operands
  }
  return *this;
}

} // namespace rorar::test
