// opcode_mutator.h - the fuzz targets' edits of whole opcodes: a PIC file
// split into its opcodes with their operands, and one of them taken out,
// doubled, swapped with another, moved, given other operands, or a new one
// put in (every opcode of the format, with operands at the edges of their
// ranges, texts up to past the longest a record holds, polygons of up to
// 255 corners and cut ones). libFuzzer's byte edits rarely keep a file in
// step; these do, so that the inputs reach deep into a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rorar::fuzz {

// The offsets at which the opcodes of `data` begin from `from` on, and
// `size` last: an opcode cut by the end of the data ends there.
std::vector<size_t> OpcodeStarts(const uint8_t *data, size_t size, size_t from);

// Edits one whole opcode of the PIC file that follows the first `prefix`
// bytes of `data` (its header kept), as `seed` chooses. The new size, at
// most `maxSize`; 0, with `data` unchanged, when no edit fits.
size_t MutateOpcodes(uint8_t *data, size_t size, size_t maxSize, size_t prefix,
                     uint32_t seed);

} // namespace rorar::fuzz
