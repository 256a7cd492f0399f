/*
 * vs_proc.h - the instance block and the calls on the host's output
 * routines.
 */
#ifndef RORAR_VS_PROC_H
#define RORAR_VS_PROC_H

#include "../vsd_pic/pic_state.h"
#include "vwfilter.h"

/* The output routines are declared in the order of IDs 1 to 13, 15, 16, 14,
 * 17 to 65; every access goes through SoSlot. */
struct VwProc {
  PicData pic;
  SoRtn rtns[SO_ROUTINE_COUNT];
  VwUser user1;
  VwUser user2;
};

/* The table position of output routine `id` (1 to 65). */
static inline int SoSlot(int id) {
  switch (id) {
  case 14:
    return 15;
  case 15:
    return 13;
  case 16:
    return 14;
  default:
    return id - 1;
  }
}

static inline SoRtn SoGet(const VwProc *proc, int id) {
  return proc->rtns[SoSlot(id)];
}

/* A position that holds SODummy is not called: SODummy does nothing and
 * answers 0 whatever the ID, and calling it through the type of the ID would
 * trap on a target that checks the type of every call through a pointer
 * (WebAssembly). A host's own routine is called through the type of its ID,
 * which is the type that the host registered. */
static inline bool SoIsDummy(SoRtn routine) {
  return routine == reinterpret_cast<SoRtn>(&SODummy);
}

static inline int32_t SoBreak(VwProc *proc, int32_t code) {
  SoRtn routine = SoGet(proc, SO_BREAK);
  if (SoIsDummy(routine)) {
    return 0;
  }
  return reinterpret_cast<BreakRtn>(routine)(code, 0, proc->user1, proc->user2);
}

static inline void SoAttr(VwProc *proc, int32_t code, int32_t size,
                          const void *record) {
  SoRtn routine = SoGet(proc, SO_VECTORATTR);
  if (!SoIsDummy(routine)) {
    reinterpret_cast<AttributeRtn>(routine)(code, size, record, proc->user1,
                                            proc->user2);
  }
}

static inline void SoObject(VwProc *proc, int32_t code, int32_t size,
                            const void *record) {
  SoRtn routine = SoGet(proc, SO_VECTOROBJECT);
  if (!SoIsDummy(routine)) {
    reinterpret_cast<ObjectRtn>(routine)(code, size, record, proc->user1,
                                         proc->user2);
  }
}

static inline void SoSectionType(VwProc *proc, int32_t type) {
  SoRtn routine = SoGet(proc, SO_SECTIONTYPE);
  if (!SoIsDummy(routine)) {
    reinterpret_cast<SectionTypeRtn>(routine)(type, proc->user1, proc->user2);
  }
}

static inline void SoHeader(VwProc *proc, const VectorHeader *header) {
  SoRtn routine = SoGet(proc, SO_VECTORHEADER);
  if (!SoIsDummy(routine)) {
    reinterpret_cast<HeaderRtn>(routine)(header, proc->user1, proc->user2);
  }
}

#endif /* RORAR_VS_PROC_H */
