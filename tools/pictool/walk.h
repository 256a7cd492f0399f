// walk.h - the charts under a folder, for --recursive: every file named
// .pic in any case, links to folders not followed, in the order of their
// names.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace pictool {

// The .pic files under `root`, in order. False, with the reason in
// `error`, when the folder cannot be read whole; `found` then holds what
// was found.
bool PicFilesUnder(const std::string &root, std::vector<std::string> *found,
                   std::string *error);

// The inputs of `o.args`, each folder among them replaced under
// --recursive by the charts under it. A folder that cannot be read, or
// one given without --recursive, stays as it is, and its reading tells
// why.
std::vector<std::string> InputsOf(const Options &o);

} // namespace pictool
