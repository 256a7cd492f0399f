/*
 * vs_char.cpp - reading, positioning and seeking the character handle by
 * characters, and opening related files through the host.
 */
#include <string.h>

#include "vwfile.h"

#define VW_OPEN_FAILED(type)                                                   \
  reinterpret_cast<type *>(~static_cast<uintptr_t>(0))

extern "C" {

int32_t vxfilbuf(CharFile *handle) {
  BlockFile *file = handle->file;

  /* The previous buffer is used up: the next byte is at its end. */
  handle->bufferPos += handle->fill;

  /* The host's own position is not kept in step with the handle. */
  int32_t at = 0;
  if (file->TellRtn(file, &at) != 0 ||
      static_cast<uint32_t>(at) != handle->bufferPos) {
    (void)file->SeekRtn(file, VwSeekSet,
                        static_cast<int32_t>(handle->bufferPos));
  }

  if (file->ReadRtn(file, handle->buffer, VW_CHAR_BUFFER_SIZE, &handle->fill) !=
      0) {
    handle->fill = 0;
  }
  if (handle->fill > VW_CHAR_BUFFER_SIZE) {
    handle->fill = VW_CHAR_BUFFER_SIZE; /* a host that claims too much */
  }
  if (handle->fill == 0) {
    return -1;
  }
  handle->unread = static_cast<int16_t>(handle->fill - 1);
  handle->cursor = handle->buffer + 1;
  return handle->buffer[0];
}

int32_t VwCharTell(CharFile *handle) {
  uint32_t unread = static_cast<uint32_t>(handle->unread);
  return static_cast<int32_t>(handle->bufferPos + handle->fill - unread);
}

int32_t VwCharSeek(CharFile *handle, int32_t offset, int16_t origin) {
  BlockFile *file = handle->file;
  uint32_t target;

  if (origin == VwSeekCur) {
    target = static_cast<uint32_t>(VwCharTell(handle)) +
             static_cast<uint32_t>(offset);
  } else if (origin == VwSeekEnd) {
    int32_t at = 0;
    if (file->SeekRtn(file, VwSeekEnd, offset) != 0 ||
        file->TellRtn(file, &at) != 0) {
      return -1;
    }
    target = static_cast<uint32_t>(at);
  } else {
    target = static_cast<uint32_t>(offset);
  }

  uint32_t index = target - handle->bufferPos;
  if (target >= handle->bufferPos && index < handle->fill) {
    handle->unread = static_cast<int16_t>(handle->fill - index);
    handle->cursor = handle->buffer + index;
    return 0;
  }

  /* Reload: empty at the target; the next refill reads from there. */
  handle->fill = 0;
  handle->unread = 0;
  int32_t status = file->SeekRtn(file, VwSeekSet, static_cast<int32_t>(target));
  handle->bufferPos = target;
  return status == 0 ? 0 : -1;
}

/* The part of `name` after its last '\\', '/' or ':'. */
static const char *BaseName(const char *name) {
  const char *base = name;
  for (const char *p = name; *p != '\0'; p++) {
    if (*p == '\\' || *p == '/' || *p == ':') {
      base = p + 1;
    }
  }
  return base;
}

BlockFile *VwBlockOpen(BlockFile *file, const char *name, uint16_t unused) {
  (void)unused;
  if (name[0] == '\0') {
    return VW_OPEN_FAILED(BlockFile);
  }

  BlockFile *opened = nullptr;
  if (file->OpenRtn(&opened, OpenByName, name, 1) == 0) {
    return opened;
  }

  /* Ask for the base name next to the file already held. A base name that
   * does not fit the record's name field is not asked for. */
  const char *base = BaseName(name);
  size_t length = strlen(base);
  RelatedFileRecord related;
  if (length >= sizeof related.baseName) {
    return VW_OPEN_FAILED(BlockFile);
  }
  related.file = file;
  memcpy(related.baseName, base, length + 1);
  if (file->OpenRtn(&opened, OpenRelated, &related, 1) == 0) {
    return opened;
  }
  return VW_OPEN_FAILED(BlockFile);
}

CharFile *VwCharBlockOpen(CharFile *handle, const char *name, uint16_t unused) {
  BlockFile *opened = VwBlockOpen(handle->file, name, unused);
  if (opened == VW_OPEN_FAILED(BlockFile)) {
    return VW_OPEN_FAILED(CharFile);
  }
  CharFile *related = VwBlockToChar(opened);
  if (related == nullptr) {
    (void)VwBlockClose(opened);
    return VW_OPEN_FAILED(CharFile);
  }
  return related;
}

int32_t VwCharBlockClose(CharFile *handle) {
  BlockFile *file = VwCharToBlock(handle);
  if (file != nullptr) {
    (void)VwBlockClose(file);
  }
  return 0;
}

} /* extern "C" */
