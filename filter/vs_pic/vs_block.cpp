/*
 * vs_block.cpp - thin wrappers over the host's file object, and the
 * character handle around it.
 */
#include <stdlib.h>

#include "vwfile.h"

extern "C" {

int32_t VwBlockRead(BlockFile *file, void *dst, uint16_t wanted,
                    uint16_t *delivered) {
  // Starts at 0 so that a host that stores no count reports nothing read. The narrowing below
  // loses nothing while the host delivers at most wanted, itself 16-bit.
  uint32_t got = 0;
  int32_t status = file->ReadRtn(file, dst, wanted, &got);
  *delivered = static_cast<uint16_t>(got);
  return status == 0 ? 0 : -1;
}

int32_t VwBlockSeek(BlockFile *file, int32_t offset, uint16_t origin) {
  return file->SeekRtn(file, origin, offset) == 0 ? 0 : -1;
}

int32_t VwBlockTell(BlockFile *file) {
  int32_t position = 0;
  if (file->TellRtn(file, &position) != 0) {
    return -1;
  }
  return position;
}

int32_t VwBlockClose(BlockFile *file) {
  (void)file->CloseRtn(file);
  return 0;
}

CharFile *VwBlockToChar(BlockFile *file) {
  CharFile *handle = static_cast<CharFile *>(malloc(sizeof(CharFile)));
  if (handle == nullptr) {
    return nullptr;
  }
  // With unread 0 the first VwTakeChar goes to vxfilbuf, which computes position 0 + 0 = 0 and
  // seeks the host there if it stands elsewhere.
  handle->unread = 0;
  handle->fill = 0;
  handle->bufferPos = 0;
  handle->cursor = handle->buffer;
  handle->file = file;
  return handle;
}

BlockFile *VwCharToBlock(CharFile *handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  // Fetched before the free, since the handle may not be read afterwards.
  BlockFile *file = handle->file;
  free(handle);
  return file;
}

} /* extern "C" */
