// linked.h - the filter's routine table, taken from the library linked into
// the test, exactly as a host takes it from a loaded one.
#pragma once

#include "filter_api.h"

namespace rorar::test {

inline const host::FilterApi &Api() {
  static const host::FilterApi api = host::FilterApi::fromGetRtns(&VwGetRtns);
  return api;
}

} // namespace rorar::test
