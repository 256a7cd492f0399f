// trace_json.h - one JSON object per host call, for `pictool trace` and the
// tests: the routine, its code and size and every field of the record
// decoded; with `raw` also the record's bytes in hex.
#pragma once

#include <string>

#include "json_writer.h"
#include "output_routines.h"
#include "text_decoder.h"

namespace rorar::host {

// The texts and face names are read in the character set of `text`.
std::string JsonOf(const Call &call, bool raw = false,
                   const TextDecoder &text = TextDecoder::Latin1());

} // namespace rorar::host
