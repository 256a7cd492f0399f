/*
 * Serves a byte vector held in memory through a table of file callbacks, which share one position
 * and count reads and seeks.
 */
#include "lean_file.h"

#include <algorithm>
#include <cstring>

namespace rorar::bench {

namespace {

LeanFile *Self(BlockFile *file) { return reinterpret_cast<LeanFile *>(file); }

int32_t LeanClose(BlockFile *) { return 0; }

int32_t LeanRead(BlockFile *file, void *dst, uint32_t wanted,
                 uint32_t *delivered) {
  LeanFile *f = Self(file);
  f->reads++;
  // A seek may leave the position past the end; the clamp makes that a read of 0 bytes. With size
  // 100 and position 90, asking for 4096 delivers 10, still with status 0.
  int64_t left = std::max<int64_t>(0, f->size - f->position);
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(left, wanted));
  if (n > 0) {
    std::memcpy(dst, f->data + f->position, n);
  }
  f->position += n;
  *delivered = n;
  return 0;
}

int32_t LeanSeek(BlockFile *file, uint32_t origin, int32_t offset) {
  LeanFile *f = Self(file);
  f->seeks++;
  int64_t base = origin == VwSeekEnd   ? f->size
                 : origin == VwSeekCur ? f->position
                                       : 0;
  // A refused seek is already counted but leaves the position unchanged.
  if (base + offset < 0) {
    return -1;
  }
  f->position = base + offset;
  return 0;
}

int32_t LeanTell(BlockFile *file, int32_t *position) {
  *position = static_cast<int32_t>(Self(file)->position);
  return 0;
}

int32_t LeanOpen(BlockFile **, int32_t, const void *, int32_t) { return -1; }

} // namespace

// Keeps only a pointer into the vector, which must outlive this object and not be resized.
LeanFile::LeanFile(const std::vector<uint8_t> &bytes)
    : base{&LeanClose, &LeanRead, nullptr,  &LeanSeek,
           &LeanTell,  nullptr,   &LeanOpen},
      data(bytes.data()), size(static_cast<int64_t>(bytes.size())) {}

} // namespace rorar::bench
