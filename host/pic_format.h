// pic_format.h - the constants of the Lotus PIC format that hosts and tools
// rely on: the header that begins every file and the end-of-data opcodes.
#pragma once

#include <cstdint>

namespace rorar::host {

// The 17 bytes that begin every Lotus PIC file.
inline constexpr uint8_t kPicHeader[17] = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                                           0x08, 0x00, 0x44, 0x00, 0x00, 0x00,
                                           0x00, 0x0C, 0x7F, 0x09, 0x06};

// The format's name and its PRONOM identifier.
inline constexpr const char *kPicFormatName = "Lotus 1-2-3 Chart";
inline constexpr const char *kPicPronom = "x-fmt/82";

// The opcodes that end the data of a picture: 0x60 to 0x6F. The filter ends
// the picture on any opcode outside its table; these are the ones a writer
// puts there.
inline constexpr uint8_t kPicEnd = 0x60;
constexpr bool IsPicEnd(int opcode) { return (opcode & 0xF0) == kPicEnd; }

} // namespace rorar::host
