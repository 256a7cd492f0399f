/*
 * pic_reader.cpp - the block reader: the file in whole blocks of 4096 bytes
 * at multiples of 4096, each read preceded by a seek.
 */
#include <stdlib.h>
#include <string.h>

#include "pic_state.h"

/* Reads the block at `start` into the buffer; the number of bytes delivered
 * (0 to 4096) becomes the buffer count. */
static void PicReadBlock(BlockFile *file, int32_t start, PicData *data) {
  uint16_t got = 0;
  (void)VwBlockSeek(file, start, VwSeekSet);
  data->nextBlock = start + PIC_BLOCK_SIZE;
  (void)VwBlockRead(file, data->bufAddr, PIC_BLOCK_SIZE, &got);
  if (got > PIC_BLOCK_SIZE) {
    got = PIC_BLOCK_SIZE; /* a host that claims more than it was asked for */
  }
  data->bufCount = static_cast<int16_t>(got);
}

uint16_t PicFilBuf(CharFile *handle, PicData *data) {
  /* A short block was the last one; after it every refill is the end. */
  if (data->bufCount < PIC_BLOCK_SIZE ||
      data->nextBlock > PIC_LAST_BLOCK_START) {
    if (data->remaining < PIC_REMAINING_FLOOR) {
      data->remaining = PIC_REMAINING_FLOOR;
    }
    return PIC_EOF;
  }
  PicReadBlock(handle->file, data->nextBlock, data);
  if (data->bufCount < 1) {
    return PIC_EOF;
  }
  data->remaining = data->bufCount - 1;
  data->cursor = data->bufAddr + 1;
  return data->bufAddr[0];
}

int32_t PicTell(CharFile *handle, PicData *data) {
  (void)handle;
  uint32_t position = static_cast<uint32_t>(data->nextBlock) - PIC_BLOCK_SIZE +
                      static_cast<uint32_t>(data->bufCount) -
                      static_cast<uint32_t>(data->remaining);
  return static_cast<int32_t>(position);
}

uint16_t PicSeek(CharFile *handle, int32_t target, uint16_t origin,
                 PicData *data) {
  /* No buffer: the stream is not open. */
  if (data->bufAddr == nullptr) {
    return PIC_EOF;
  }
  int64_t wanted = target;
  if (origin == VwSeekCur) {
    wanted += PicTell(handle, data);
  }
  /* Positions before the file, and blocks whose end would pass 2^31 - 1,
   * are refused; nothing changes. */
  if (wanted < 0 || wanted >= PIC_LAST_BLOCK_START + PIC_BLOCK_SIZE) {
    return PIC_EOF;
  }
  int32_t to = static_cast<int32_t>(wanted);

  int32_t start = data->nextBlock - PIC_BLOCK_SIZE;
  if (to >= start && to < start + data->bufCount) {
    data->remaining = data->bufCount - (to - start);
    data->cursor = data->bufAddr + (to - start);
    (void)VwBlockSeek(handle->file, data->nextBlock, VwSeekSet);
    return 0;
  }

  start = to / PIC_BLOCK_SIZE * PIC_BLOCK_SIZE;
  PicReadBlock(handle->file, start, data);
  if (data->bufCount < 1) {
    /* Nothing there: the data ends at once. */
    data->remaining = 0;
    data->cursor = data->bufAddr;
    return PIC_EOF;
  }
  data->remaining = data->bufCount - (to - start);
  data->cursor = data->bufAddr + (to - start);
  return 0;
}

void PicSkip(CharFile *handle, PicData *data, uint32_t count) {
  while (count > 0) {
    if (data->remaining > 0) {
      uint32_t take = static_cast<uint32_t>(data->remaining);
      if (take > count) {
        take = count;
      }
      data->cursor += take;
      data->remaining -= static_cast<int32_t>(take);
      count -= take;
    } else {
      (void)PicNextByte(handle, data);
      count--;
    }
  }
}

void *SUAlloc(uint32_t size, void *unused) {
  (void)unused;
  void *block = malloc(size);
  if (block != nullptr) {
    memset(block, 0, size);
  }
  return block;
}

uint16_t AllocateMemory(void **handleField, uint8_t **addressField,
                        uint16_t size, void *proc) {
  *handleField = SUAlloc(size, proc);
  if (*handleField == nullptr) {
    return 1;
  }
  *addressField = static_cast<uint8_t *>(*handleField);
  return 0;
}
