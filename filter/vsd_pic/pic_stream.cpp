/*
 * pic_stream.cpp - opening, closing and checkpointing the PIC stream, and
 * the start of its one vector section.
 */
#include <stdlib.h>
#include <string.h>

#include "../vs_pic/vs_proc.h"

extern "C" {

int32_t VwStreamOpen(CharFile *handle, int16_t fileId, void *reserved,
                     FilterInfo *info, VwProc *proc) {
  (void)reserved;
  if (fileId != PicId[0].id) {
    return VW_ERR_FILEID;
  }
  info->value0 = 4;
  info->value1 = 1;
  memcpy(info->name, PicId[0].name, strlen(PicId[0].name) + 1);

  PicData *data = &proc->pic;
  data->bufHandle = nullptr;
  if (AllocateMemory(&data->bufHandle, &data->bufAddr, PIC_BUFFER_SIZE, proc) !=
      0) {
    return VW_ERR_NOMEMORY;
  }
  /* A used-up, full block just before position 0. */
  data->bufCount = PIC_BLOCK_SIZE;
  data->cursor = data->bufAddr;
  data->nextBlock = 0;
  data->remaining = 0;
  (void)PicSeek(handle, PIC_HEADER_SIZE, VwSeekSet, data);
  return VW_OK;
}

void VwStreamClose(CharFile *handle, VwProc *proc) {
  (void)handle;
  PicData *data = &proc->pic;
  if (data->bufHandle == nullptr) {
    return;
  }
  free(data->bufHandle);
  /* Forget the block, so that a second close, or a read after the close,
   * never reaches it: the reader now stands at the end of the data. */
  data->bufHandle = nullptr;
  data->bufAddr = nullptr;
  data->cursor = nullptr;
  data->bufCount = 0;
  data->remaining = 0;
}

int32_t VwStreamTell(CharFile *handle, VwProc *proc) {
  proc->pic.save.position = PicTell(handle, &proc->pic);
  return 0;
}

int32_t VwStreamSeek(CharFile *handle, VwProc *proc) {
  (void)PicSeek(handle, proc->pic.save.position, VwSeekSet, &proc->pic);
  return 0;
}

int32_t VwStreamSection(CharFile *handle, VwProc *proc) {
  (void)handle;
  PicData *data = &proc->pic;

  data->save.x = 0;
  data->save.y = 0;
  data->save.charWidth = 120;
  data->save.charHeight = 240;

  VectorHeader *header = &data->header;
  header->size = sizeof(VectorHeader);
  header->left = 0;
  header->top = 2311;
  header->right = 3200;
  header->bottom = 0;
  header->unitsPerInchX = 600;
  header->unitsPerInchY = 600;
  header->flags = 5;
  header->background = 0x00FFFFFFu;

  FontRecord *font = &data->font;
  memset(font, 0, sizeof *font);
  font->weight = 400;
  font->pitchAndFamily = 16;

  PenRecord *pen = &data->pen;
  pen->style = 0;
  pen->width1 = 1;
  pen->width2 = 1;
  pen->color = 0;

  data->brush.color = 0;

  SoSectionType(proc, SO_SECTION_VECTOR);
  SoHeader(proc, header);
  return 0;
}

} /* extern "C" */
