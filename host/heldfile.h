// heldfile.h - a BlockFile over bytes held in memory: an input that cannot
// be read at random (a pipe, a FIFO), read whole first. It opens no other
// files: what it was read from has no folder to look in.
#pragma once

#include <cstdint>
#include <vector>

#include "blockfile_object.h"
#include "inputfile.h"

namespace rorar::host {

class HeldFile : public InputFile {
public:
  explicit HeldFile(std::vector<uint8_t> bytes);
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;

  BlockFile *file() override { return &object_.base; }
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
  int64_t readAt(int64_t offset, void *dst, size_t n) const override;

private:
  friend struct BlockFileObject<HeldFile>;
  static int32_t Close(BlockFile *self);
  static int32_t Read(BlockFile *self, void *dst, uint32_t wanted,
                      uint32_t *delivered);
  static int32_t Seek(BlockFile *self, uint32_t origin, int32_t offset);
  static int32_t Tell(BlockFile *self, int32_t *position);
  static int32_t Open(BlockFile **result, int32_t kind, const void *what,
                      int32_t one);

  BlockFileObject<HeldFile> object_{this};
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

} // namespace rorar::host
