/*
 * vs_proc.cpp - the instance block: allocation, file binding, output
 * routines, user values and the save record.
 */
#include "vs_proc.h"

#include <stdlib.h>
#include <string.h>

extern "C" {

// Manages the instance block that the filter's calls share. A block starts zeroed, VwLocalUp
// points every output slot at SODummy, and VwSetSoRtn then installs the host's routines; a later
// VwLocalUp would wipe them out. SODummy's 0 reads as "continue" at a break check.
int32_t SODummy(void) { return 0; }

VwProc *VwAllocProc(void) {
  VwProc *proc = static_cast<VwProc *>(malloc(sizeof(VwProc)));
  if (proc != nullptr) {
    memset(proc, 0, sizeof *proc);
  }
  return proc;
}

// Releases only the block itself; the read buffer it points to must go first, through
// VwStreamClose.
void VwFreeProc(VwProc *proc) { free(proc); }

void VwLocalUp(BlockFile *file, CharFile **handle, VwProc *proc) {
  *handle = VwBlockToChar(file);
  for (SoRtn &routine : proc->rtns) {
    routine = reinterpret_cast<SoRtn>(&SODummy);
  }
}

void VwLocalDown(CharFile *handle, BlockFile **file, VwProc *proc) {
  (void)proc;
  if (handle == nullptr) {
    return;
  }
  *file = VwCharToBlock(handle);
}

void VwSetSoRtn(int16_t id, SoRtn routine, VwProc *proc) {
  if (routine == nullptr) {
    routine = reinterpret_cast<SoRtn>(&SODummy);
  }
  if (id < SO_ROUTINE_FIRST || id > SO_ROUTINE_LAST) {
    return;
  }
  // SoSlot maps the ID because the table is not in plain ID order: ID 14 lands in slot 15, ID 15
  // in slot 13.
  proc->rtns[SoSlot(id)] = routine;
}

void VwSetUser(VwUser user1, VwUser user2, VwProc *proc) {
  proc->user1 = user1;
  proc->user2 = user2;
}

void VwGetData(void *saveArea, VwProc *proc) {
  memcpy(saveArea, &proc->pic.save, sizeof(PicSave));
}

void VwSetData(const void *saveArea, VwProc *proc) {
  // Restores the record only; the reader moves to the saved position when VwStreamSeek runs.
  memcpy(&proc->pic.save, saveArea, sizeof(PicSave));
}

void VwGetSectionData(void *a, void *b) {
  (void)a;
  (void)b;
}

void VwSetSectionData(void *a, void *b) {
  (void)a;
  (void)b;
}

} /* extern "C" */
