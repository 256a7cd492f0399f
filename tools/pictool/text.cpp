// pictool text (pic2text): the chart's texts in drawing order, one per
// line, in UTF-8, for full-text indexing.
#include <cstdio>
#include <string>

#include "commands.h"
#include "input.h"
#include "output.h"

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
  auto take = [&](int routine, int32_t code, const uint8_t *bytes,
                  size_t size) {
    // A text of no characters (1-2-3 writes its empty titles so) gives
    // no line.
    if (routine != SO_VECTOROBJECT || code != SO_OBJ_TEXT ||
        size <= sizeof(TextHead)) {
      return;
    }
    out.add(decoder.shown(std::string_view(
        reinterpret_cast<const char *>(bytes) + sizeof(TextHead),
        size - sizeof(TextHead))));
    out.add("\n");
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
