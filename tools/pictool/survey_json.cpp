// The JSON form of a survey: the line of host/filter_facts.h with pictool's
// version.
#include "survey.h"

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif

namespace pictool {

std::string JsonOf(const Survey &s, const rorar::host::FilterFacts &filter) {
  return rorar::host::InfoLineOf(s.read, &s.path, s.sha256, filter,
                                 RORAR_VERSION);
}

} // namespace pictool
