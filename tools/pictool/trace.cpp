// pictool trace (pic2raw): the filter's calls for one file as JSON lines.
#include "commands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "input.h"
#include "output.h"
#include "trace_json.h"

namespace pictool {

using namespace rorar::host;

int Trace(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  // Each call goes out as a line as soon as the filter has made it.
  StdoutPieces out;
  ReadRequest watch;
  const TextDecoder &text = o.decoder();
  watch.observeCall = [&](const Call &c) {
    out.add(JsonOf(c, o.raw, text));
    out.add("\n");
  };
  Outcome r = OutcomeOf(ReadInput(*filter, o, o.args[0], std::move(watch)));
  const bool written = out.finish();
  if (r.status != kOk) {
    Report(o.args[0], {r.status, r.message, {}});
    return r.status;
  }
  if (!written) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return kOk;
}

} // namespace pictool
