/*
 * Builds the single-byte lookup on readAt, which each input supplies.
 */
#include "inputfile.h"

namespace rorar::host {

int InputFile::byteAt(int64_t offset) const {
  uint8_t b = 0;
  return readAt(offset, &b, 1) == 1 ? b : -1;
}

} // namespace rorar::host
