// inputfile.h - an input as the filter reads it and as a host looks into
// it: a BlockFile, its size, and reads at any offset. The file objects
// (posixfile.h, heldfile.h) are inputs; open_input.h opens one by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vwfile.h"

namespace rorar::host {

class InputFile {
public:
  virtual ~InputFile() = default;

  // The object handed to the filter; it stays the InputFile's own.
  virtual BlockFile *file() = 0;
  virtual int64_t size() const = 0;
  // Reads up to `n` bytes at `offset` without moving the position; the
  // number read, or -1 with errno set.
  virtual int64_t readAt(int64_t offset, void *dst, size_t n) const = 0;
  // The byte at `offset`, or -1 outside the file.
  int byteAt(int64_t offset) const;
};

} // namespace rorar::host
