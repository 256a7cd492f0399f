// options.h - pictool's command line read into Options, with the exit
// statuses and the output formats.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image_budget.h"
#include "sizing.h"
#include "text_decoder.h"

namespace pictool {

enum Status {
  kOk = 0,
  kFailed = 1,     // a conversion failed or a file was refused
  kUnreadable = 2, // the input could not be read
  kNoOutput = 3,   // the output could not be written
  kUsage = 4
};

enum class Format { Svg, Png, Pdf };

struct CommandSpec;

struct Options {
  std::string program; // the name it was started under: pictool, pic2svg...
  // The command of option_table.h's kCommands; null only with help or
  // version.
  const CommandSpec *command = nullptr;
  bool help = false; // show the help of `command` (of the program if none)
  bool version = false;
  std::vector<std::string> args;
  std::string filterPath;
  uint64_t pauseEvery = 256;
  bool force = false;
  // convert, thumbnail: write over an output that is a PIC file or is named
  // .pic (so does --force).
  bool overwrite = false;
  // convert: the output format, from --format, the other name, or OUT; SVG
  // for --out-dir without --format.
  std::optional<Format> format;
  // The size of a PNG, and of an SVG that is given one in pixels (--dpi,
  // --zoom, --width, --height, --size); the thumbnail's box (--size).
  rorar::host::Sizing sizing;
  rorar::host::SvgSize svgSize = rorar::host::SvgSize::Inches;
  // --background: the page's colour (0x00BBGGRR) in place of the chart's,
  // or none at all.
  struct {
    bool given = false;
    bool none = false;
    uint32_t color = 0;
  } background;
  // convert: the output, from OUT or -o ("-": the standard output); the
  // inputs are `args`.
  std::string output;
  bool outputGiven = false; // by -o
  bool textToPath = false;  // SVG: texts as glyph outlines
  std::string outDir;
  bool outDirGiven = false;
  bool recursive = false; // folders among the inputs are walked
  unsigned jobs = 0;
  bool raw = false;
  bool json = false;      // info and validate: JSON lines
  std::string dataFormat; // data: "json" or "csv", empty when not given
  // The character set of the texts, made once by Parse for every command
  // and thread.
  std::shared_ptr<const rorar::host::TextDecoder> text;
  const rorar::host::TextDecoder &decoder() const {
    return text ? *text : rorar::host::TextDecoder::Latin1();
  }
  // thumbnail: the budget: at most this many drawing objects (a polygon
  // counting one more for each corner), this many milliseconds of reading (0
  // for no bound).
  uint64_t maxObjects = rorar::host::kThumbnailMaxObjects;
  uint64_t maxTime = rorar::host::kThumbnailMaxMilliseconds;
  // The creation date of PDF outputs, ISO 8601 in UTC; none when empty.
  std::string pdfCreated;
};

// A command line that cannot be carried out; `what` says why.
struct UsageError {
  std::string what;
};

// The name that messages begin with: "pictool", or the other name that the
// program was started under. Set once, before any thread starts.
extern const char *gProgram;

// The command line `argv` (without the program) of the program started as
// `program`: pic2svg, pic2png and pic2pdf act as `convert --format ...`,
// pic2raw as `trace`. Everything that the command line alone decides is
// checked here, by the command's check, so that a command can be carried
// out as given; throws UsageError when it cannot. The commands and options
// are those of option_table.h. Where PDF is written it also reads
// SOURCE_DATE_EPOCH: the PDF outputs carry no creation date unless it gives
// one, in seconds since 1970.
Options Parse(const std::string &program, const std::vector<std::string> &argv);

// The help of `o.command` under `o.program`, else of the whole program.
std::string HelpFor(const Options &o);

std::string BaseName(const std::string &path);
const char *Extension(Format f);
// From a path's extension, in any case; none for another one.
std::optional<Format> FormatOfPath(const std::string &path);

} // namespace pictool
