/*
 * Turns the untyped routine table into typed members, one fixed slot for each, and can have the
 * table filled first.
 */
#include "filter_api.h"

namespace rorar::host {

// The target type comes from the member, so slot and member must agree: the cast checks nothing.
// An empty slot stays null.
template <typename F> static void Take(F &entry, VwRtn routine) {
  entry = reinterpret_cast<F>(routine);
}

FilterApi FilterApi::fromTable(const VwRtn *table) {
  FilterApi api;
  Take(api.streamOpen, table[VWRTN_STREAMOPEN]);
  Take(api.streamSection, table[VWRTN_STREAMSECTION]);
  Take(api.streamRead, table[VWRTN_STREAMREAD]);
  Take(api.streamTell, table[VWRTN_STREAMTELL]);
  Take(api.streamSeek, table[VWRTN_STREAMSEEK]);
  Take(api.getInfo, table[VWRTN_GETINFO]);
  Take(api.getData, table[VWRTN_GETDATA]);
  Take(api.setData, table[VWRTN_SETDATA]);
  Take(api.localUp, table[VWRTN_LOCALUP]);
  Take(api.localDown, table[VWRTN_LOCALDOWN]);
  Take(api.allocProc, table[VWRTN_ALLOCPROC]);
  Take(api.freeProc, table[VWRTN_FREEPROC]);
  Take(api.setUser, table[VWRTN_SETUSER]);
  Take(api.setSoRtn, table[VWRTN_SETSORTN]);
  Take(api.streamClose, table[VWRTN_STREAMCLOSE]);
  return api;
}

FilterApi FilterApi::fromGetRtns(VwGetRtnsFn getRtns) {
  // Zeroed so that a slot getRtns leaves alone reads as null, which LoadedFilter::open tests for.
  VwRtn table[VWRTN_SLOTS] = {};
  getRtns(table, VWRTN_SLOTS);
  return fromTable(table);
}

} // namespace rorar::host
