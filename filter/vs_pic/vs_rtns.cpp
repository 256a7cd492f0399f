/*
 * vs_rtns.cpp - the routine table through which a host reaches the entry
 * routines.
 */
#include "vwfilter.h"

// Fills a host's table with the filter's entry points, so that the host can reach them by slot.
// Entry erases each routine's own signature to fit the common slot type, so a caller must cast the
// pointer back to the matching type before calling.
template <typename F> static inline VwRtn Entry(F *routine) {
  return reinterpret_cast<VwRtn>(routine);
}

extern "C" {

void VwStreamReadRecord(void *a, void *b, void *c) {
  (void)a;
  (void)b;
  (void)c;
}

void VwDoSpecial(void *a, void *b, void *c, void *d, void *e, void *f) {
  (void)a;
  (void)b;
  (void)c;
  (void)d;
  (void)e;
  (void)f;
}

void VwGetRtns(VwRtn *table, uint16_t slots) {
  table[VWRTN_STREAMOPEN] = Entry(&VwStreamOpen);
  table[VWRTN_STREAMSECTION] = Entry(&VwStreamSection);
  table[VWRTN_STREAMREAD] = Entry(&VwStreamRead);
  table[VWRTN_STREAMTELL] = Entry(&VwStreamTell);
  table[VWRTN_STREAMSEEK] = Entry(&VwStreamSeek);
  table[VWRTN_GETINFO] = Entry(&VwGetInfo);
  table[VWRTN_GETDATA] = Entry(&VwGetData);
  table[VWRTN_SETDATA] = Entry(&VwSetData);
  table[VWRTN_LOCALUP] = Entry(&VwLocalUp);
  table[VWRTN_LOCALDOWN] = Entry(&VwLocalDown);
  table[VWRTN_ALLOCPROC] = Entry(&VwAllocProc);
  table[VWRTN_FREEPROC] = Entry(&VwFreeProc);
  table[VWRTN_SETUSER] = Entry(&VwSetUser);
  table[VWRTN_SETSORTN] = Entry(&VwSetSoRtn);
  table[VWRTN_STREAMCLOSE] = Entry(&VwStreamClose);
  // Reserved slots are set to null rather than left alone, so a host must not call them.
  table[VWRTN_RESERVED15] = nullptr;
  table[VWRTN_RESERVED16] = nullptr;
  table[VWRTN_STREAMREADRECORD] = Entry(&VwStreamReadRecord);
  // Only this last entry depends on the table's size; the others are stored without consulting
  // slots, so even a shorter table must have room for them.
  if (slots >= VWRTN_SLOTS) {
    table[VWRTN_DOSPECIAL] = Entry(&VwDoSpecial);
  }
}

} /* extern "C" */
