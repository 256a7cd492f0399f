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
  size_t got = n < left ? n : left;
  std::memcpy(dst, bytes_.data() + offset, got);
  return static_cast<int64_t>(got);
}

int32_t HeldFile::Close(BlockFile *self) {
  (void)self; // the object belongs to whoever made it
  return 0;
}

int32_t HeldFile::Read(BlockFile *self, void *dst, uint32_t wanted,
                       uint32_t *delivered) {
  HeldFile *f = BlockFileObject<HeldFile>::ownerOf(self);
  int64_t got = f->readAt(f->position_, dst, wanted);
  *delivered = got > 0 ? static_cast<uint32_t>(got) : 0;
  f->position_ += *delivered;
  return got < 0 ? -1 : 0;
}

int32_t HeldFile::Seek(BlockFile *self, uint32_t origin, int32_t offset) {
  HeldFile *f = BlockFileObject<HeldFile>::ownerOf(self);
  int64_t base = origin == VwSeekEnd   ? f->size()
                 : origin == VwSeekCur ? f->position_
                                       : 0;
  int64_t to = base + offset;
  if (to < 0 || to > INT32_MAX) {
    return -1;
  }
  f->position_ = to;
  return 0;
}

int32_t HeldFile::Tell(BlockFile *self, int32_t *position) {
  HeldFile *f = BlockFileObject<HeldFile>::ownerOf(self);
  *position = static_cast<int32_t>(f->position_);
  return 0;
}

int32_t HeldFile::Open(BlockFile **result, int32_t kind, const void *what,
                       int32_t one) {
  (void)result;
  (void)kind;
  (void)what;
  (void)one;
  return -1;
}

} // namespace rorar::host
