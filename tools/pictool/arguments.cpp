#include "arguments.h"

#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace pictool {

namespace {

// The thumbnail's square by default, and the largest it draws.
constexpr int kThumbnailSide = 256;
constexpr int kLargestThumbnail = 4096;

// SOURCE_DATE_EPOCH, seconds since 1970 in UTC, as an ISO 8601 time; empty
// when it is not set. A value that is not such a number is refused rather
// than replaced by the current time, which it is there to keep out.
std::string DateOfEpoch(const char *epoch) {
  if (epoch == nullptr || *epoch == '\0') {
    return {};
  }
  // Up to the last second of the year 9999.
  uint64_t seconds = WholeNumber("SOURCE_DATE_EPOCH", epoch, 0, 253402300799);
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  char text[32];
  if (static_cast<uint64_t>(t) != seconds || gmtime_r(&t, &tm) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) {
    throw UsageError{"SOURCE_DATE_EPOCH is beyond this system's times"};
  }
  return text;
}

// Checks a single conversion's OUT against the format asked for, and works
// out the format where none was.
void ResolveOutput(Options *o, const Alias *alias) {
  const std::string &out = o->output;
  std::optional<Format> named = out == "-" ? std::nullopt : FormatOfPath(out);
  if (o->format && named && *named != *o->format) {
    throw UsageError{"'" + out + "' is named for " + FormatTitle(*named) +
                     ", but " + (alias ? alias->name : "--format") +
                     " writes " + FormatTitle(*o->format)};
  }
  if (!o->format) {
    o->format = out == "-" ? std::optional<Format>(Format::Svg) : named;
  }
  if (!o->format) {
    throw UsageError{"cannot tell the format of '" + out +
                     "': name it .svg, .png or .pdf, or use --format"};
  }
  if (out == "-" && *o->format != Format::Svg && isatty(STDOUT_FILENO)) {
    throw UsageError{std::string("will not write ") + FormatTitle(*o->format) +
                     " to a terminal: name an output file or redirect the "
                     "standard output"};
  }
}

// What an alias reads when it is given no file: the standard input, as
// filters do, unless that is a terminal, which holds no chart.
void StandardInput(Options *o, const Alias *alias) {
  if (isatty(STDIN_FILENO)) {
    throw UsageError{std::string(alias->name) +
                     " reads the chart from the standard input when no IN.pic "
                     "is named, and it is a terminal: name IN.pic or give "
                     "the chart on the standard input (" +
                     alias->name + " < IN.pic)"};
  }
  o->args.push_back("-");
}

// A batch names each output after its input; the standard input has no
// name to give.
void CheckBatch(const Options &o) {
  if (o.args.empty()) {
    throw UsageError{"convert --out-dir needs at least one input file"};
  }
  if (o.outDir.empty()) {
    throw UsageError{"--out-dir needs a folder"};
  }
  for (const std::string &a : o.args) {
    if (a == "-") {
      throw UsageError{"--out-dir names each output after its input, and the "
                       "standard input '-' has no name: convert it alone, "
                       "as 'convert - OUT'"};
    }
  }
}

// The options that size the picture (the table's `sizes`) suit its format,
// and ask for one size.
void CheckSize(Options &o, const Given &given) {
  const Format format = *o.format;
  const OptionSpec *first = nullptr;
  for (const OptionSpec &spec : kOptions) {
    if (spec.sizes == 0 || given.count(spec.name) == 0) {
      continue;
    }
    if ((spec.sizes & FormatBit(format)) == 0) {
      std::string named = std::string(spec.name) + " sets the size of ";
      if (spec.sizes == FormatBit(Format::Png)) {
        throw UsageError{named + "a PNG, and " + FormatTitle(format) +
                         " is not drawn in pixels"};
      }
      throw UsageError{named +
                       ((spec.sizes & FormatBit(Format::Png)) != 0
                            ? "a PNG or an SVG"
                            : "an SVG") +
                       ", not of a " + FormatTitle(format)};
    }
    if (first != nullptr && first->sizeKind != spec.sizeKind) {
      throw UsageError{std::string(first->name) + " and " + spec.name +
                       " both set the " + FormatTitle(format) +
                       "'s size: give one"};
    }
    first = first != nullptr ? first : &spec;
  }
  // An SVG given a size in pixels states it so.
  if (format == Format::Svg && first != nullptr && first->sizeKind != 0 &&
      o.svgSize == rorar::host::SvgSize::Inches &&
      given.count("--svg-size") == 0) {
    o.svgSize = rorar::host::SvgSize::Pixels;
  }
  if (o.textToPath && format != Format::Svg) {
    throw UsageError{"--text-to-path outlines the texts of an SVG; a " +
                     std::string(FormatTitle(format)) + " draws them itself"};
  }
}

} // namespace

void CheckConvert(Options *o, const Alias *alias, const Given &given) {
  if (!o->dataFormat.empty()) {
    throw UsageError{"unknown format '" + o->dataFormat +
                     "' (svg, png or pdf): " + o->dataFormat +
                     " is for 'data'"};
  }
  if (o->recursive && !o->outDirGiven) {
    throw UsageError{"--recursive needs --out-dir"};
  }
  if (o->outDirGiven && o->outputGiven) {
    throw UsageError{"-o names one output and --out-dir a folder of them: "
                     "give one"};
  }
  if (o->outDirGiven) {
    CheckBatch(*o);
    o->format = o->format.value_or(Format::Svg);
  } else {
    // A converter under its own name reads the standard input when given
    // no IN, and writes to the standard output when given no OUT, as
    // filters and the converters of the document-import libraries do.
    if (alias && o->args.empty()) {
      StandardInput(o, alias);
    }
    if (!o->outputGiven && alias && o->args.size() == 1) {
      o->output = "-";
    } else if (!o->outputGiven && o->args.size() == 2) {
      o->output = o->args[1];
      o->args.pop_back();
    } else if (!o->outputGiven || o->args.empty()) {
      throw UsageError{alias ? std::string(alias->name) +
                                   " wants IN.pic and at most one OUT"
                             : "convert wants IN.pic and OUT (or -o OUT, or "
                               "--out-dir DIR FILES...)"};
    }
    ResolveOutput(o, alias);
    if (o->args.size() > 1 && *o->format != Format::Pdf) {
      throw UsageError{"several inputs go into one output only as a PDF, a "
                       "page for each: use --format pdf, or --out-dir DIR "
                       "for a picture of each"};
    }
  }
  CheckSize(*o, given);
  // Only a PDF carries a date.
  if (o->format == Format::Pdf) {
    o->pdfCreated = DateOfEpoch(std::getenv("SOURCE_DATE_EPOCH"));
  }
}

void CheckOneInput(Options *o, const Alias *alias, const Given &) {
  if (alias && o->args.empty()) {
    StandardInput(o, alias);
  }
  if (o->args.size() != 1) {
    throw UsageError{std::string(alias ? alias->name : o->command->name) +
                     " wants one input file"};
  }
}

void CheckInputs(Options *o, const Alias *alias, const Given &) {
  if (alias && o->args.empty()) {
    StandardInput(o, alias);
  }
  if (o->args.empty()) {
    throw UsageError{std::string(o->command->name) +
                     " wants at least one input file"};
  }
}

void CheckData(Options *o, const Alias *alias, const Given &given) {
  CheckInputs(o, alias, given);
  if (o->format) {
    throw UsageError{std::string("data writes json or csv, not ") +
                     FormatTitle(*o->format)};
  }
  if (o->dataFormat.empty()) {
    o->dataFormat = "json";
  }
  if (o->dataFormat == "csv" && o->args.size() > 1) {
    throw UsageError{"CSV holds one chart: give one file, or use --format "
                     "json for several"};
  }
}

void CheckThumbnail(Options *o, const Alias *, const Given &) {
  if (o->args.size() != 2) {
    throw UsageError{"thumbnail wants IN.pic and OUT.png"};
  }
  std::optional<Format> named = FormatOfPath(o->args[1]);
  if (o->args[1] == "-" || (named && *named != Format::Png)) {
    throw UsageError{"thumbnail writes a PNG file, not '" + o->args[1] + "'"};
  }
  rorar::host::Sizing &box = o->sizing;
  if (box.fitWidth > kLargestThumbnail || box.fitHeight > kLargestThumbnail) {
    throw UsageError{"a thumbnail is at most " +
                     std::to_string(kLargestThumbnail) + " by " +
                     std::to_string(kLargestThumbnail) + " pixels"};
  }
  if (box.fitWidth == 0) {
    box.fitWidth = box.fitHeight = kThumbnailSide;
  }
}

} // namespace pictool
