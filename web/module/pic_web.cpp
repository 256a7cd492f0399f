// pic_web.cpp - the page's host: the filter linked in, one picture read the
// way pictool reads it (header check, the viewer's reading with pauses and
// checkpoints, the ending told from the byte that ended it) and drawn as
// pictool draws it, so that the SVG is pictool's to the byte. JavaScript
// reaches it through the C routines at the end: it copies a file into
// web_input, calls web_read and takes the results one by one.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "pic_format.h"
#include "picture.h"
#include "posixfile.h"
#include "svg.h"
#include "viewer.h"

namespace {

using namespace rorar::host;

// The file is handed to PosixFile through the module's in-memory file
// system, so that it is read by the same file object as pictool's.
constexpr const char *kInputPath = "/input.pic";

// The outcome of the last web_read.
struct Result {
  int status = 0; // pictool's exit status for the file: 0, 1 or 2
  std::string message, warning, svg, ending, format;
  Picture picture;
  Ending end;
  int64_t size = 0;
  std::vector<std::string> texts; // UTF-8, in drawing order
};

Result Failure(int status, std::string message) {
  Result r;
  r.status = status;
  r.message = std::move(message);
  return r;
}

struct State {
  std::vector<uint8_t> input;
  Result result;
  FilterApi api = FilterApi::fromGetRtns(&VwGetRtns);
};

State &TheState() {
  static State *state = new State;
  return *state;
}

bool WriteInput(const std::vector<uint8_t> &bytes) {
  std::FILE *f = std::fopen(kInputPath, "wb");
  if (f == nullptr) {
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// pictool's reading of one file, from the header check to the drawing.
Result Read(const FilterApi &api, const std::vector<uint8_t> &bytes) {
  Result r;
  r.size = static_cast<int64_t>(bytes.size());
  r.format =
      std::string(PicId[0].name, strnlen(PicId[0].name, sizeof PicId[0].name));
  if (bytes.size() < sizeof kPicHeader ||
      std::memcmp(bytes.data(), kPicHeader, sizeof kPicHeader) != 0) {
    return Failure(1, "not a Lotus PIC file");
  }
  std::string error;
  std::unique_ptr<PosixFile> file;
  if (!WriteInput(bytes) || !(file = PosixFile::open(kInputPath, &error))) {
    return Failure(2, "cannot read: " + error);
  }
  PictureMaker maker;
  ReadOptions ro;
  ro.record = false;
  ro.observe = [&maker](int routine, int32_t code, const uint8_t *record,
                        size_t n) { maker.add(routine, code, record, n); };
  ro.maxReadCalls = static_cast<uint64_t>(file->size()) + 16;
  Reading reading = ReadPicture(api, file->file(), ro);
  if (!reading.ok()) {
    return Failure(1, "the filter refused it (VwStreamOpen gave " +
                          std::to_string(reading.openResult) + ")");
  }
  if (reading.failed) {
    return Failure(1, "not enough memory to read it");
  }
  if (!reading.ended) {
    return Failure(1, "the picture did not end");
  }
  const PosixFile &f = *file;
  r.end = EndingOf(reading.endPosition, f.size(),
                   [&f](int64_t at) { return f.byteAt(at); });
  r.ending = DescribeEnding(r.end);
  if (r.end.early()) {
    r.warning = EarlyEndingWarning(r.end);
  }
  r.picture = maker.take();
  r.svg = SvgOf(r.picture);
  for (const Shape &s : r.picture.shapes) {
    if (s.kind == Shape::Text) {
      r.texts.push_back(s.text);
    }
  }
  r.picture.shapes.clear();
  return r;
}

} // namespace

extern "C" {

// A buffer of `size` bytes for the next file; null when memory runs out.
EMSCRIPTEN_KEEPALIVE uint8_t *web_input(uint32_t size) {
  try {
    TheState().input.assign(size, 0);
    return TheState().input.data();
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

// Reads the file in the buffer; pictool's exit status for it.
EMSCRIPTEN_KEEPALIVE int web_read() {
  State &s = TheState();
  try {
    s.result = Read(s.api, s.input);
  } catch (const std::bad_alloc &) {
    s.result = Failure(1, "not enough memory to convert it");
  }
  std::remove(kInputPath);
  std::vector<uint8_t>().swap(s.input);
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
EMSCRIPTEN_KEEPALIVE const char *web_format() {
  return TheState().result.format.c_str();
}
// How the picture ended, in pictool's words.
EMSCRIPTEN_KEEPALIVE const char *web_ending() {
  return TheState().result.ending.c_str();
}
// 0 end opcode, 1 another opcode, 2 the end of the file.
EMSCRIPTEN_KEEPALIVE int web_ending_kind() {
  return TheState().result.end.kind;
}
EMSCRIPTEN_KEEPALIVE double web_ending_offset() {
  return static_cast<double>(TheState().result.end.offset);
}
EMSCRIPTEN_KEEPALIVE int web_ending_opcode() {
  return TheState().result.end.opcode;
}
EMSCRIPTEN_KEEPALIVE double web_size() {
  return static_cast<double>(TheState().result.size);
}
// Lines, polygons and texts drawn.
EMSCRIPTEN_KEEPALIVE double web_count(int what) {
  const Picture &p = TheState().result.picture;
  return static_cast<double>(what == 0   ? p.lines
                             : what == 1 ? p.polygons
                                         : p.texts);
}
// The frame: left, top, right, bottom in PIC units.
EMSCRIPTEN_KEEPALIVE int web_frame(int edge) {
  const Frame &f = TheState().result.picture.frame;
  return edge == 0   ? f.left
         : edge == 1 ? f.top
         : edge == 2 ? f.right
                     : f.bottom;
}
EMSCRIPTEN_KEEPALIVE uint32_t web_text_count() {
  return static_cast<uint32_t>(TheState().result.texts.size());
}
EMSCRIPTEN_KEEPALIVE const char *web_text(uint32_t i) {
  const std::vector<std::string> &t = TheState().result.texts;
  return i < t.size() ? t[i].c_str() : "";
}

} // extern "C"
