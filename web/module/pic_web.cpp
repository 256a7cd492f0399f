// pic_web.cpp - the page's host: the filter linked in, one picture read by
// the host's one reading (read_file.h) as pictool reads it, drawn as
// pictool draws it, so that the SVG is pictool's to the byte, and told in
// pictool's words and its info JSON (info_json.h). JavaScript reaches it
// through the C routines at the end: it copies a file into web_input, calls
// web_read and takes the results one by one.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "heldfile.h"
#include "info_json.h"
#include "picture.h"
#include "read_file.h"
#include "svg.h"

namespace {

using namespace rorar::host;

// The outcome of the last web_read.
struct Result {
  int status = 0; // pictool's exit status for the file: 0, 1 or 2
  std::string message, warning, svg;
  std::string info;               // the info panel's facts, in JSON
  std::vector<std::string> texts; // UTF-8, in drawing order
};

struct State {
  std::vector<uint8_t> input;
  Result result;
  FilterApi api = FilterApi::fromGetRtns(&VwGetRtns);
};

State &TheState() {
  static State *state = new State;
  return *state;
}

// The members of pictool's info schema that the page can know, how the
// picture ended in pictool's words, and its frame.
std::string InfoOf(const ReadResult &r, const Frame &frame) {
  JsonObject j;
  AddInfoJson(&j, r, nullptr, {});
  j.str("ended", DescribeEnding(r.facts.ending));
  j.raw("frame", JsonObject()
                     .num("left", frame.left)
                     .num("top", frame.top)
                     .num("right", frame.right)
                     .num("bottom", frame.bottom)
                     .done());
  return j.done();
}

// pictool's exit status for the reading: 0 read, 2 unreadable, 1 refused
// or failed.
int StatusOf(const ReadResult &r) {
  return r.ok() ? 0 : r.status == ReadStatus::Unreadable ? 2 : 1;
}

// The host's one reading of a file, held in memory as pictool holds a
// pipe, drawn as pictool draws it.
Result Read(const FilterApi &api, std::vector<uint8_t> bytes) {
  Result r;
  HeldFile file(std::move(bytes));
  PictureMaker maker;
  ReadRequest request;
  request.observe = maker.observer();
  ReadResult read = ReadFile(api, file, request);
  r.status = StatusOf(read);
  r.message = read.message;
  r.warning = read.warning;
  Picture picture = maker.take();
  if (read.ok()) {
    r.svg = SvgOf(picture);
    for (const Shape &s : picture.shapes) {
      if (s.kind == Shape::Text) {
        r.texts.push_back(s.text);
      }
    }
  }
  r.info = InfoOf(read, picture.frame);
  return r;
}

} // namespace

extern "C" {

// A buffer of `size` bytes for the next file. The module is built without
// exceptions: memory running out here or in the reading aborts it, which
// the page's worker reports for the file before it starts afresh.
EMSCRIPTEN_KEEPALIVE uint8_t *web_input(uint32_t size) {
  TheState().input.assign(size, 0);
  return TheState().input.data();
}

// Reads the file in the buffer; pictool's exit status for it.
EMSCRIPTEN_KEEPALIVE int web_read() {
  State &s = TheState();
  s.result = Read(s.api, std::move(s.input));
  s.input = {};
  return s.result.status;
}

EMSCRIPTEN_KEEPALIVE const char *web_svg() {
  return TheState().result.svg.c_str();
}
EMSCRIPTEN_KEEPALIVE uint32_t web_svg_size() {
  return static_cast<uint32_t>(TheState().result.svg.size());
}
EMSCRIPTEN_KEEPALIVE const char *web_message() {
  return TheState().result.message.c_str();
}
EMSCRIPTEN_KEEPALIVE const char *web_warning() {
  return TheState().result.warning.c_str();
}
EMSCRIPTEN_KEEPALIVE const char *web_info() {
  return TheState().result.info.c_str();
}
EMSCRIPTEN_KEEPALIVE uint32_t web_text_count() {
  return static_cast<uint32_t>(TheState().result.texts.size());
}
EMSCRIPTEN_KEEPALIVE const char *web_text(uint32_t i) {
  const std::vector<std::string> &t = TheState().result.texts;
  return i < t.size() ? t[i].c_str() : "";
}

} // extern "C"
