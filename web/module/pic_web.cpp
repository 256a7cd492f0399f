// pic_web.cpp - the page's host: the filter linked in, one picture read the
// way pictool reads it (header check, the viewer's reading with pauses and
// checkpoints, the ending told from the byte that ended it), drawn as
// pictool draws it, so that the SVG is pictool's to the byte, and counted
// as pictool's info counts it. JavaScript reaches it through the C
// routines at the end: it copies a file into web_input, calls web_read and
// takes the results one by one.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "heldfile.h"
#include "json_writer.h"
#include "pic_format.h"
#include "picture.h"
#include "picture_facts.h"
#include "svg.h"
#include "viewer.h"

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

// The members of pictool's info schema that the page can know, and how
// the picture ended in pictool's words.
std::string InfoOf(const Result &r, const PictureFacts &facts, int64_t size,
                   bool signature, const Frame &frame) {
  JsonObject j;
  j.str("schema", "pictool-info/1");
  j.str("verdict", !signature ? "not-pic"
                   : r.status == 0 && facts.ended == Ended::EndOpcode
                       ? "complete"
                       : "incomplete");
  j.num("size", size).null("sha256").boolean("signature", signature);
  if (signature) {
    j.str("format", kPicFormatName).str("pronom", kPicPronom);
  } else {
    j.null("format").null("pronom");
  }
  AddFactsJson(&j, facts);
  if (r.status != 0) {
    j.str("error", r.message);
  } else {
    j.null("error");
  }
  j.str("ended", DescribeEnded(facts));
  j.raw("frame", JsonObject()
                     .num("left", frame.left)
                     .num("top", frame.top)
                     .num("right", frame.right)
                     .num("bottom", frame.bottom)
                     .done());
  return j.done();
}

// pictool's reading of one file, from the header check to the drawing; the
// file is held in memory as pictool holds a pipe.
Result Read(const FilterApi &api, std::vector<uint8_t> bytes) {
  Result r;
  const int64_t size = static_cast<int64_t>(bytes.size());
  const bool signature =
      bytes.size() >= sizeof kPicHeader &&
      std::memcmp(bytes.data(), kPicHeader, sizeof kPicHeader) == 0;
  PictureFacts facts;
  Picture picture;
  auto fail = [&](std::string message) {
    r.status = 1;
    r.message = std::move(message);
    facts.neverStarted(size);
    r.info = InfoOf(r, facts, size, signature, picture.frame);
    return r;
  };
  if (!signature) {
    return fail("not a Lotus PIC file");
  }
  HeldFile file(std::move(bytes));
  PictureMaker maker;
  FactsCounter counter(&facts);
  ReadOptions ro;
  ro.record = false;
  ro.observe = [&maker, &counter](int routine, int32_t code,
                                  const uint8_t *record, size_t n) {
    maker.add(routine, code, record, n);
    counter.add(routine, code, record, n);
  };
  ro.maxReadCalls = static_cast<uint64_t>(size) + 16;
  Reading reading = ReadPicture(api, file.file(), ro);
  if (!reading.ok()) {
    return fail("the filter refused it (VwStreamOpen gave " +
                std::to_string(reading.openResult) + ")");
  }
  if (reading.failed) {
    return fail("not enough memory to read it");
  }
  if (!reading.ended) {
    return fail("the picture did not end");
  }
  Ending end = EndingOf(reading.endPosition, size,
                        [&file](int64_t at) { return file.byteAt(at); });
  facts.endAs(end, size);
  if (end.early()) {
    r.warning = EarlyEndingWarning(end);
  }
  picture = maker.take();
  r.svg = SvgOf(picture);
  for (const Shape &s : picture.shapes) {
    if (s.kind == Shape::Text) {
      r.texts.push_back(s.text);
    }
  }
  r.info = InfoOf(r, facts, size, signature, picture.frame);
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
