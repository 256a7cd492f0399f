// pictool text (pic2text): the chart's texts in drawing order, one per
// line, in UTF-8, for full-text indexing.
#include <cstdio>
#include <string>

#include "commands.h"
#include "input.h"
#include "output.h"
#include "picture.h"
#include "walk.h"

namespace pictool {

using namespace rorar::host;

int Text(const Options &o) {
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  const TextDecoder &decoder = o.decoder();
  const std::vector<std::string> inputs = InputsOf(o);
  // Of several files, or of a folder, each line names its file, as grep's
  // do.
  const bool named = inputs.size() > 1 || o.recursive;
  StdoutPieces out;
  int status = kOk;
  for (const std::string &path : inputs) {
    // The texts go out as they come. Control characters, line breaks
    // among them, show as '?', so that each text stays on its line.
    std::string line;
    auto take = [&](int routine, int32_t code, const uint8_t *bytes,
                    size_t size) {
      if (TextLineOf(routine, code, bytes, size, decoder, &line)) {
        if (named) {
          out.add(path);
          out.add(": ");
        }
        out.add(line);
        out.add("\n");
      }
    };
    ReadRequest request;
    request.observe = take;
    Outcome r = OutcomeOf(ReadInput(*filter, o, path, std::move(request)));
    Report(path, r);
    status = r.status > status ? r.status : status;
  }
  if (!out.finish()) {
    std::fprintf(stderr, "%s: cannot write the standard output\n", gProgram);
    return kNoOutput;
  }
  return status;
}

} // namespace pictool
