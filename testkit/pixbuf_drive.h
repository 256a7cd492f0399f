// pixbuf_drive.h - one input driven through the gdk-pixbuf loader's
// routines as gdk-pixbuf drives them, with the filter linked in, and the
// loader's promises checked. Shared by the loader's fuzz target and the
// replay of its findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rorar::fuzz {

// The leading bytes of an input that choose how it is fed.
constexpr size_t kPixbufControlBytes = 4;

// The first four bytes choose the increments' lengths (three lengths of 1
// to 256 bytes, taken in turn) and the size that the size callback asks
// for (top bit set: the natural size; else a small width, the height one of
// four shares of it); the rest is the file. Empty when the loader kept its
// promises: success without an error and failure with one, an image of the
// size asked handed over once and whole, no file without the signature
// accepted. Otherwise what it broke.
std::string CheckPixbufInput(const uint8_t *data, size_t size);

} // namespace rorar::fuzz
