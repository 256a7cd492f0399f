/*
 * Serves reads from a byte vector, either at a given offset or from a position that read and seek
 * move.
 */
#include "heldfile.h"

#include <cstring>

namespace rorar::host {

HeldFile::HeldFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

int64_t HeldFile::readAt(int64_t offset, void *dst, size_t n) const {
  if (offset < 0) {
    return -1;
  }
  if (offset >= size()) {
    return 0;
  }
  size_t left = bytes_.size() - static_cast<size_t>(offset);
  // Reads near the end are cut short: 10 bytes wanted with 4 left deliver 4.
  size_t got = n < left ? n : left;
  std::memcpy(dst, bytes_.data() + offset, got);
  return static_cast<int64_t>(got);
}

int32_t HeldFile::close() {
  return 0; // the object belongs to whoever made it
}

int32_t HeldFile::read(void *dst, uint32_t wanted, uint32_t *delivered) {
  int64_t got = readAt(position_, dst, wanted);
  *delivered = got > 0 ? static_cast<uint32_t>(got) : 0;
  position_ += *delivered;
  return got < 0 ? -1 : 0;
}

int32_t HeldFile::seek(uint32_t origin, int32_t offset) {
  int64_t base = origin == VwSeekEnd   ? size()
                 : origin == VwSeekCur ? position_
                                       : 0;
  int64_t to = base + offset;
  // The position must stay within 32 bits because tell() narrows it. Going past the end is
  // allowed, and a read there delivers 0 bytes.
  if (to < 0 || to > INT32_MAX) {
    return -1;
  }
  position_ = to;
  return 0;
}

int32_t HeldFile::tell(int32_t *position) {
  *position = static_cast<int32_t>(position_);
  return 0;
}

} // namespace rorar::host
