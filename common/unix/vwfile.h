/*
 * vwfile.h - the host's file object and the filter's character handle.
 *
 * The filter reads its input only through a BlockFile that the host opens.
 * A BlockFile begins with seven operation pointers, one after the other;
 * the host may keep its own data behind them (embed BlockFile as the first
 * member of its own struct). Every operation returns 0 for success and any
 * other value for failure. Slots 2 and 5 are never called by the filter.
 *
 * A CharFile wraps a BlockFile with a 2048-byte read buffer so that a reader
 * can take one character at a time (VwTakeChar below).
 */
#ifndef RORAR_VWFILE_H
#define RORAR_VWFILE_H

#include "vwtypes.h"

VW_EXTERN_C_BEGIN

typedef struct BlockFile BlockFile;

/* Kinds of OpenRtn. */
enum {
  OpenByName = 1, /* what: a NUL-terminated file name */
  OpenRelated = 9 /* what: a RelatedFileRecord */
};

/* Seek origins. */
enum { VwSeekSet = 0, VwSeekCur = 1, VwSeekEnd = 2 };

struct BlockFile {
  /* 0: closes the object; its result is ignored and the object is not used
   * again. */
  int32_t (*CloseRtn)(BlockFile *self);
  /* 1: reads up to `wanted` bytes from the current position and moves it on;
   * stores the number delivered (never more than wanted) on every call,
   * failures included. */
  int32_t (*ReadRtn)(BlockFile *self, void *dst, uint32_t wanted,
                     uint32_t *delivered);
  void *Reserved2; /* 2: not called by the filter */
  /* 3: moves the current position; origin 0 from the start, 2 from the end. */
  int32_t (*SeekRtn)(BlockFile *self, uint32_t origin, int32_t offset);
  /* 4: stores the current position; read only after a result of 0. */
  int32_t (*TellRtn)(BlockFile *self, int32_t *position);
  void *Reserved5; /* 5: not called by the filter */
  /* 6: opens another file; `self` is not passed. `kind` is OpenByName or
   * OpenRelated, `one` is always 1. *result is read only after 0. */
  int32_t (*OpenRtn)(BlockFile **result, int32_t kind, const void *what,
                     int32_t one);
};

/* The record passed with OpenRelated: the object through which the open was
 * asked and the base name (at most 255 bytes and a NUL). Valid only during
 * the call. */
typedef struct RelatedFileRecord {
  BlockFile *file;
  char baseName[256];
} RelatedFileRecord;

#define VW_CHAR_BUFFER_SIZE 2048

/* The character handle. Invariants: 0 <= unread <= fill <= 2048; the next
 * byte to take lies at position bufferPos + fill - unread (unsigned 32-bit);
 * while unread > 0, cursor points at buffer[fill - unread]. */
typedef struct CharFile {
  int16_t unread;     /* bytes of buffer not yet taken */
  uint32_t fill;      /* bytes that the last refill delivered */
  uint32_t bufferPos; /* file position of buffer[0] */
  uint8_t buffer[VW_CHAR_BUFFER_SIZE];
  uint8_t *cursor; /* next byte to take while unread > 0 */
  BlockFile *file; /* the wrapped host file object (not owned) */
} CharFile;

/* Thin wrappers over one host operation each: 0 success, -1 failure. */
VW_EXPORT int32_t VwBlockRead(BlockFile *file, void *dst, uint16_t wanted,
                              uint16_t *delivered);
VW_EXPORT int32_t VwBlockSeek(BlockFile *file, int32_t offset, uint16_t origin);
/* The position, or -1 when the host cannot tell it. */
VW_EXPORT int32_t VwBlockTell(BlockFile *file);
/* Closes the object; always 0. */
VW_EXPORT int32_t VwBlockClose(BlockFile *file);

/* A new, empty handle at position 0 around `file`, or null when memory is
 * exhausted. No host operation is called. */
VW_EXPORT CharFile *VwBlockToChar(BlockFile *file);
/* Releases the handle and gives back its file object, open and unmoved.
 * Null is accepted and gives null. */
VW_EXPORT BlockFile *VwCharToBlock(CharFile *handle);

/* Refill: reads the next up to 2048 bytes and takes the first of them.
 * Returns that byte (0..255), or -1 when the refill delivered nothing. Call it
 * only when unread is 0. */
VW_EXPORT int32_t vxfilbuf(CharFile *handle);
/* Position of the next byte to take. */
VW_EXPORT int32_t VwCharTell(CharFile *handle);
/* Origin 1: relative to the next byte; 2: relative to the end; any other:
 * from the start. 0 on success, -1 on failure. */
VW_EXPORT int32_t VwCharSeek(CharFile *handle, int32_t offset, int16_t origin);

/* Opens a file related to `file`: first by `name` as given, then by its base
 * name (after the last '\\', '/' or ':') relative to `file`. Returns the new
 * object, or (BlockFile *)-1. */
VW_EXPORT BlockFile *VwBlockOpen(BlockFile *file, const char *name,
                                 uint16_t unused);
/* The same as a character handle that owns its file; (CharFile *)-1 on
 * failure. Close it with VwCharBlockClose. */
VW_EXPORT CharFile *VwCharBlockOpen(CharFile *handle, const char *name,
                                    uint16_t unused);
VW_EXPORT int32_t VwCharBlockClose(CharFile *handle);

#define VW_PTR sizeof(void *)
VW_STATIC_ASSERT(offsetof(BlockFile, CloseRtn) == 0 * VW_PTR, "slot 0");
VW_STATIC_ASSERT(offsetof(BlockFile, ReadRtn) == 1 * VW_PTR, "slot 1");
VW_STATIC_ASSERT(offsetof(BlockFile, Reserved2) == 2 * VW_PTR, "slot 2");
VW_STATIC_ASSERT(offsetof(BlockFile, SeekRtn) == 3 * VW_PTR, "slot 3");
VW_STATIC_ASSERT(offsetof(BlockFile, TellRtn) == 4 * VW_PTR, "slot 4");
VW_STATIC_ASSERT(offsetof(BlockFile, Reserved5) == 5 * VW_PTR, "slot 5");
VW_STATIC_ASSERT(offsetof(BlockFile, OpenRtn) == 6 * VW_PTR, "slot 6");
VW_STATIC_ASSERT(sizeof(BlockFile) == 7 * VW_PTR, "seven slots");
VW_STATIC_ASSERT(offsetof(RelatedFileRecord, baseName) == VW_PTR,
                 "name follows the pointer");
VW_STATIC_ASSERT(VW_MEMBER_SIZE(RelatedFileRecord, baseName) == 256,
                 "256-byte name field");
VW_STATIC_ASSERT(offsetof(CharFile, unread) == 0, "unread count first");
VW_STATIC_ASSERT(offsetof(CharFile, fill) == 4, "fill count");
VW_STATIC_ASSERT(offsetof(CharFile, bufferPos) == 8, "buffer position");
VW_STATIC_ASSERT(offsetof(CharFile, buffer) == 12, "buffer");
VW_STATIC_ASSERT(VW_MEMBER_SIZE(CharFile, buffer) == 2048, "2048-byte buffer");
VW_STATIC_ASSERT(offsetof(CharFile, cursor) >= 12 + 2048, "cursor after it");
VW_STATIC_ASSERT(offsetof(CharFile, file) ==
                     offsetof(CharFile, cursor) + VW_PTR,
                 "file object last");
#if UINTPTR_MAX == 0xFFFFFFFFu
VW_STATIC_ASSERT(sizeof(RelatedFileRecord) == 260, "260 bytes, 32-bit");
VW_STATIC_ASSERT(offsetof(CharFile, cursor) == 2060, "cursor, 32-bit");
VW_STATIC_ASSERT(sizeof(CharFile) == 2068, "handle, 32-bit");
#endif

/* Takes the next character: 0..255, or -1 at the end of the file. */
static inline int32_t VwTakeChar(CharFile *handle) {
  if (handle->unread > 0) {
    handle->unread--;
    return *handle->cursor++;
  }
  return vxfilbuf(handle);
}

VW_EXTERN_C_END

#endif /* RORAR_VWFILE_H */
