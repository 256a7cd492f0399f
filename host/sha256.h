// sha256.h - the SHA-256 of a whole input, which info and validate record
// and the Python package's batch compares to resume a run.
#pragma once

#include <string>

#include "inputfile.h"

namespace rorar::host {

// Whether this build takes SHA-256 (with OpenSSL's libcrypto).
bool HaveSha256();

// The SHA-256 of all of `f` in lower-case hex, read in pieces; empty when it
// cannot be had (a read fails, or the build has no SHA-256).
std::string Sha256Of(const InputFile &f);

} // namespace rorar::host
