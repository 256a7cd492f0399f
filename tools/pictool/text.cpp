// pictool text (pic2text): the chart's texts in drawing order, one per
// line, in UTF-8, for full-text indexing.
#include <cstdio>
#include <string>

#include "commands.h"
#include "input.h"
#include "output.h"
#include "picture.h"

namespace pictool {

using namespace rorar::host;

int Text(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  const TextDecoder &decoder = o.decoder();
  StdoutPieces out;
  // The texts go out as they come. Control characters, line breaks among
  // them, show as '?', so that each text stays on its line.
  std::string line;
  auto take = [&](int routine, int32_t code, const uint8_t *bytes,
                  size_t size) {
    if (TextLineOf(routine, code, bytes, size, decoder, &line)) {
      out.add(line);
      out.add("\n");
    }
  };
  ReadRequest request;
  request.observe = take;
  Outcome r = OutcomeOf(ReadInput(*filter, o, o.args[0], std::move(request)));
  const bool written = out.finish();
  Report(o.args[0], r);
  if (!written) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return r.status;
}

} // namespace pictool
