// random_picture.h - PIC pictures drawn at random from a seed, the same for
// the same arguments on every machine: the benchmarks' pictures, the random
// seeds of the fuzz target, the files of the thread suite and the composed
// pictures of the equivalence test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rorar::test {

// What the picture is made of.
enum class Mix {
  Lines,    // mostly lines, with the moves, colours and skips of a drawing
  Polygons, // polygons of 1 to 256 points, filled and outlined
  Texts,    // texts of every alignment and angle, a few longer than a record
  Chart,    // pages of bar charts: axes, grid, bars, labels and a legend
  Every,    // every opcode, its operands over their whole range
};

const char *MixName(Mix mix);

// A picture of `bytes` bytes or a little more (at least the header and an
// end opcode): the 17-byte header, objects of `mix`, an end opcode.
std::vector<uint8_t> RandomPicture(Mix mix, size_t bytes, uint64_t seed = 1);

} // namespace rorar::test
