// filter_path.h - where pictool finds the filter library when --filter does
// not say.
#pragma once

#include <string>

namespace pictool {

// The filter in the library folder beside the installed program; else the
// first folder of the program's library search path that holds it (its
// RUNPATH names the filter's folder in the build tree, and the library
// folder once installed); else the library's name alone, for dlopen.
std::string DefaultFilterPath();

} // namespace pictool
