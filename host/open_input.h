// open_input.h - an input opened by name, or "-" for the standard input:
// a regular file read from the file system as the filter asks, anything
// else (a pipe, a FIFO, a terminal) held in memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "inputfile.h"

namespace rorar::host {

// Opens `path` ("-": the standard input) for reading. A regular file is
// read from the file system as the filter asks; anything else is read whole
// into memory first, at most `heldCap` bytes of it. Null, with the reason
// in `error`, when it cannot be opened or read, is a folder, or is larger
// than that.
std::unique_ptr<InputFile> OpenInput(const std::string &path, size_t heldCap,
                                     std::string *error);

} // namespace rorar::host
