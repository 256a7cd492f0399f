// inputfile.h - an input as the filter reads it and as a host looks into
// it: a BlockFile, its size, and reads at any offset. OpenInput opens a
// file by name, or "-" for the standard input, and holds in memory what
// cannot be read at random (a pipe, a FIFO, a terminal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// Opens `path` ("-": the standard input) for reading. A regular file is
// read from the file system as the filter asks; anything else is read whole
// into memory first, at most `heldCap` bytes of it. Null, with the reason
// in `error`, when it cannot be opened or read, is a folder, or is larger
// than that.
std::unique_ptr<InputFile> OpenInput(const std::string &path, size_t heldCap,
                                     std::string *error);

} // namespace rorar::host
