// info_json.h - the JSON of `pictool info --json` and of the web module's
// info panel, written here alone: the members of the schema of
// docs/archives.md that a reading tells. Add members, never rename them.
#pragma once

#include <string>

#include "json_writer.h"
#include "read_file.h"

namespace rorar::host {

// Adds to `j`, in this order: "schema", "path" when `path` is not null,
// "verdict", "size", "sha256" (null when empty), "signature", "format",
// "pronom", "counts", "bounds", "ending" and "error" for the reading `r`.
// The caller adds what follows them.
void AddInfoJson(JsonObject *j, const ReadResult &r, const std::string *path,
                 const std::string &sha256);

} // namespace rorar::host
