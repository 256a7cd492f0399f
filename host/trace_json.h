// trace_json.h - one JSON object per host call, for `pictool trace` and the
// tests: the routine, its code and size and every field of the record
// decoded; with `raw` also the record's bytes in hex.
#pragma once

#include <string>

#include "recorder.h"

namespace rorar::host {

std::string JsonOf(const Call &call, bool raw = false);

// A JSON string literal for bytes read as ISO 8859-1.
std::string JsonString(const std::string &bytes);

} // namespace rorar::host
