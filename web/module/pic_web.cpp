// pic_web.cpp - the page's host: the filter linked in, one picture read by
// the host's one reading (read_file.h) as pictool reads it, and told in
// pictool's words and its info JSON (info_json.h). The page draws from the
// picture's shape list (shape_list.h), with the chart's data and its
// description as `pictool data` gives them (chart_json.h); the SVG,
// pictool's to the byte, is
// made only when asked for, by reading the file again. JavaScript reaches it
// through the C routines at the end: it copies a file into web_input, calls
// web_read and takes the results one by one.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "chart_collector.h"
#include "chart_json.h"
#include "chart_words.h"
#include "heldfile.h"
#include "info_json.h"
#include "picture.h"
#include "read_file.h"
#include "shape_list.h"
#include "sizing.h"
#include "svg.h"

namespace {

using namespace rorar::host;

// The outcome of the last web_read.
struct Result {
  int status = 0; // 0 read, 1 refused, 2 unreadable
  std::string message, warning;
  std::string output; // the shape list, or the SVG when it was asked for
  std::string info;   // the info panel's facts, in JSON
  // The chart's data as `pictool data` writes it, JSON and CSV; empty for
  // a picture that is no chart, and with the SVG.
  std::string data, csv;
  // The picture's size at 96 dots per inch, a CSS pixel's size: the page
  // shows it at that size, as a browser sizes an SVG.
  PixelSize pixels;
};

// Hands every shape to two sinks: the shape list and the chart reading.
class BothSinks final : public ShapeSink {
public:
  BothSinks(ShapeSink &a, ShapeSink &b) : a_(a), b_(b) {}
  void begin(const Frame &frame) override {
    a_.begin(frame);
    b_.begin(frame);
  }
  void shape(const Shape &shape) override {
    a_.shape(shape);
    b_.shape(shape);
  }

private:
  ShapeSink &a_, &b_;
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
// pipe, handed as it is read to the shape list or the SVG writer.
Result Read(const FilterApi &api, std::vector<uint8_t> bytes, bool svg) {
  Result r;
  HeldFile file(std::move(bytes));
  ShapeListWriter shapes;
  StringSink document;
  SvgWriter svgWriter(document);
  ChartCollector chart;
  BothSinks listAndChart(shapes, chart);
  ShapeSink &sink = svg ? static_cast<ShapeSink &>(svgWriter) : listAndChart;
  PictureMaker maker(sink);
  ReadRequest request;
  request.observe = maker.observer();
  ReadResult read = ReadFile(api, file, request);
  maker.finish();
  r.status = StatusOf(read);
  r.message = read.message;
  r.warning = read.warning;
  if (read.ok()) {
    if (svg) {
      std::string ignored; // a string takes every piece
      svgWriter.finish(&ignored);
      r.output = std::move(document.text);
    } else {
      r.output = shapes.bytes();
      if (std::optional<ChartData> c = chart.chart(nullptr)) {
        r.data = ChartJson(*c, nullptr, DescribeChart(*c));
        r.csv = ChartCsv(*c);
      }
    }
  }
  r.info = InfoOf(read, maker.frame());
  r.pixels = PixelsOf(maker.frame(), Sizing{});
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

// Reads the file in the buffer, into its shape list, or with `svg` into
// its SVG; 0 read, 1 refused, 2 unreadable.
EMSCRIPTEN_KEEPALIVE int web_read(int svg) {
  State &s = TheState();
  s.result = Read(s.api, std::move(s.input), svg != 0);
  s.input = {};
  return s.result.status;
}

EMSCRIPTEN_KEEPALIVE const char *web_output() {
  return TheState().result.output.data();
}
EMSCRIPTEN_KEEPALIVE uint32_t web_output_size() {
  return static_cast<uint32_t>(TheState().result.output.size());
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
EMSCRIPTEN_KEEPALIVE const char *web_data() {
  return TheState().result.data.c_str();
}
EMSCRIPTEN_KEEPALIVE const char *web_data_csv() {
  return TheState().result.csv.c_str();
}
EMSCRIPTEN_KEEPALIVE int web_width() { return TheState().result.pixels.width; }
EMSCRIPTEN_KEEPALIVE int web_height() {
  return TheState().result.pixels.height;
}

// The pixels of a page `frameWidth` by `frameHeight` frame units drawn
// `width` wide or `height` high (the other 0: in proportion), as pictool
// sizes its PNG for --width and --height: the width for `side` 0, the
// height for 1.
EMSCRIPTEN_KEEPALIVE int web_pixels(int frameWidth, int frameHeight, int width,
                                    int height, int side) {
  Frame frame;
  frame.left = 0;
  frame.right = frameWidth;
  frame.bottom = 0;
  frame.top = frameHeight;
  Sizing sizing;
  sizing.width = width;
  sizing.height = height;
  PixelSize px = PixelsOf(frame, sizing);
  return side == 0 ? px.width : px.height;
}

// Lets the last result's memory go.
EMSCRIPTEN_KEEPALIVE void web_release() { TheState().result = Result(); }

} // extern "C"
