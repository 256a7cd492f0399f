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
  int32_t close();
  int32_t read(void *dst, uint32_t wanted, uint32_t *delivered);
  int32_t seek(uint32_t origin, int32_t offset);
  int32_t tell(int32_t *position);

  BlockFileObject<HeldFile> object_{this};
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

} // namespace rorar::host
