// filter_api.h - the filter's entry routines as a host reaches them: through
// the routine table that VwGetRtns fills.
#pragma once

#include "rorar_udi.h"

namespace rorar::host {

struct FilterApi {
  VwStreamOpenFn streamOpen = nullptr;
  VwStreamFn streamSection = nullptr;
  VwStreamFn streamRead = nullptr;
  VwStreamFn streamTell = nullptr;
  VwStreamFn streamSeek = nullptr;
  VwGetInfoFn getInfo = nullptr;
  VwGetDataFn getData = nullptr;
  VwSetDataFn setData = nullptr;
  VwLocalUpFn localUp = nullptr;
  VwLocalDownFn localDown = nullptr;
  VwAllocProcFn allocProc = nullptr;
  VwFreeProcFn freeProc = nullptr;
  VwSetUserFn setUser = nullptr;
  VwSetSoRtnFn setSoRtn = nullptr;
  VwStreamCloseFn streamClose = nullptr;

  // Calls `getRtns` with a table of VWRTN_SLOTS slots and takes the entries.
  static FilterApi fromGetRtns(VwGetRtnsFn getRtns);
  // The entries of a filled table.
  static FilterApi fromTable(const VwRtn *table);
};

} // namespace rorar::host
