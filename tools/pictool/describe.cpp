#include "commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input.h"
#include "output.h"
#include "picture.h"
#include "trace_json.h"

namespace pictool {

using namespace rorar::host;

namespace {

// Loads the filter and reads the one input file of trace and info; the
// exit status when that fails, else kOk.
int ReadSingle(const Options &o, std::unique_ptr<LoadedFilter> *filter,
               Input *in) {
  *filter = Load(o);
  if (!*filter) {
    return kFailed;
  }
  std::string error;
  int status = ReadInput(**filter, o, o.args[0], nullptr, in, &error);
  if (status != kOk) {
    Report(o.args[0], {status, error, {}});
  }
  return status;
}

} // namespace

int Trace(const Options &o) {
  std::unique_ptr<LoadedFilter> filter;
  Input in;
  if (int status = ReadSingle(o, &filter, &in); status != kOk) {
    return status;
  }
  std::string out;
  for (const Call &c : in.reading.calls) {
    out += JsonOf(c, o.raw, o.decoder());
    out += '\n';
  }
  if (!WriteStdout(out)) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return kOk;
}

} // namespace pictool
