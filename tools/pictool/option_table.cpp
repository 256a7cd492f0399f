/*
 * Static tables of commands, options and alternative program names, with the lookups that search
 * them and the functions that turn an option's text into fields of Options. The parser finds a row
 * with OptionNamed and calls its `apply`, which stores the value or throws UsageError; the chosen
 * command's row then supplies the `check` and `run` functions. Options take effect one by one in
 * command-line order, before it is known whether they suit the command, so an `apply` function
 * judges its own value and leaves questions about the command to later checks. Lookups return
 * pointers or references into the static arrays, which nobody has to free.
 */
#include "option_table.h"

#include "arguments.h"
#include "commands.h"

#include <cerrno>
#include <cstdlib>

namespace pictool {

namespace {

// Takes the place of kStatusNote in validate's help: status 1 here is a verdict on the picture,
// and 3 is absent.
const char kValidateStatus[] =
    "Exit status: 0 every file is a complete PIC picture, 1 a picture ended\n"
    "early or a file is not a PIC file, 2 a file could not be read, 4 bad\n"
    "usage; 128 + N when signal N ended it.\n";
// As the `notes` of its command this replaces kInputNote in the help, so the remark about '-' and
// pipes is not shown there.
const char kThumbnailNote[] =
    "A picture larger than the budget is drawn as far as the budget goes and\n"
    "the thumbnail is written all the same, with a warning. OUT is written\n"
    "into its own file once the thumbnail is drawn; a write that fails leaves\n"
    "it empty.\n";

const char kDataNote[] =
    "A picture that draws no chart (no numbered axis and no pie) is told\n"
    "with 'no chart data: ' and the reason, status 1. A value that the\n"
    "drawing does not show is null, and the notes say why.\n";

// The first row also serves as CommandOf's fallback, so reordering changes more than the help.
// Each row needs a bit of its own, and kEveryCommand has to cover it, because CommandsIn compares
// sets of bits with that constant.
const CommandSpec kCommandList[] = {
    {"convert", kConvertBit,
     "[OPTIONS] IN.pic OUT.svg|OUT.png|OUT.pdf|-\n"
     "-o OUT [OPTIONS] IN.pic...\n"
     "--out-dir DIR [OPTIONS] FILES...",
     "Converts Lotus PIC charts to SVG, PNG or PDF. OUT '-' is the standard\n"
     "output (SVG by default; PNG and PDF not to a terminal).\n",
     nullptr, nullptr, CheckConvert, Convert},
    {"trace", kTraceBit, "[--raw] [OPTIONS] IN.pic",
     "Prints the filter's calls on the output routines as JSON lines, one\n"
     "object per call.\n",
     nullptr, nullptr, CheckOneInput, Trace},
    {"info", kInfoBit, "[--json] [--recursive] [OPTIONS] FILES...",
     "Tells what the filter and a reading of each file say of it; with "
     "--json\nas one JSON object per file (docs/archives.md gives the "
     "fields).\n",
     nullptr, nullptr, CheckInputs, Info},
    {"validate", kValidateBit,
     "[--json] [-j N] [--recursive] [OPTIONS] FILES...",
     "Checks that each file is a complete Lotus PIC picture: one line per "
     "file\nsaying so, or how and at what offset it ends early.\n",
     nullptr, kValidateStatus, CheckInputs, Validate},
    {"text", kTextBit, "[--recursive] [OPTIONS] FILES...",
     "Prints the charts' texts in drawing order, one per line, in UTF-8;\n"
     "of several files each line begins with its file's name.\n",
     nullptr, nullptr, CheckInputs, Text},
    {"data", kDataBit, "[--format json|csv] [OPTIONS] FILES...",
     "Reads each chart's numbers back from its drawing: its kind, titles,\n"
     "categories and series (named from the legend), the resolution of its\n"
     "axes and a description in words; as one JSON object (docs/chart-data.md\n"
     "gives the fields), one per line for several files, or as CSV for one.\n",
     kDataNote, nullptr, CheckData, Data},
    {"thumbnail", kThumbnailBit, "[-s WxH] [OPTIONS] IN.pic OUT.png",
     "Draws a thumbnail of a chart: the picture fitted into W by H pixels,\n"
     "its aspect kept, on white, as a file manager's thumbnailer asks.\n",
     kThumbnailNote, nullptr, CheckThumbnail, Thumbnail},
};

// Changes ASCII letters alone, whatever the locale; the bytes of a UTF-8 character pass through as
// they are.
std::string Lower(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

// The kinds of size of the options that size a picture.
enum SizeKind { kResolution = 1, kPixels, kBox, kLayout };

// The cast relies on kMaxPngSide fitting in an int. The same bound holds for an SVG's width and
// height, since those options share this function.
int Pixels(const std::string &as, const std::string &v) {
  return static_cast<int>(WholeNumber(as, v, 1, rorar::host::kMaxPngSide));
}

// A factor above 0, at most 1000.
double Factor(const std::string &as, const std::string &v) {
  // strtod leaves `end` at the first character it did not use, so "2x" is told from "2" by what
  // `end` points at.
  char *end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  double f = std::strtod(v.c_str(), &end);
  // Empty text needs its own test, because there `end` already stands at the terminating zero.
  // `!(f > 0)` also refuses "nan", which strtod accepts and which `f <= 0` would let through;
  // "inf" falls to the upper bound.
  if (v.empty() || *end != '\0' || errno != 0 || !(f > 0) || f > 1000) {
    throw UsageError{as + " wants a number above 0, at most 1000, not '" + v +
                     "'"};
  }
  return f;
}

// "WxH", or "N" for N by N.
void SetFitInside(Options *o, const std::string &v, const std::string &as) {
  // "640x480" splits at index 3 into "640" and "480". "256" has no x, so `w` is the whole text and
  // `h` copies it. "1x2x3" splits at the first x, and Pixels then refuses "2x3".
  size_t x = v.find_first_of("xX");
  std::string w = v.substr(0, x),
              h = x == std::string::npos ? w : v.substr(x + 1);
  // Catches "640x" and "x480" here so that the message quotes the whole value; Pixels would quote
  // just the empty half.
  if (w.empty() || h.empty()) {
    throw UsageError{as + " wants WxH or N, whole numbers, not '" + v + "'"};
  }
  o->sizing.fitWidth = Pixels(as, w);
  o->sizing.fitHeight = Pixels(as, h);
}

// The colours that --background knows by name, 0xRRGGBB: CSS's basic ones.
struct NamedColour {
  const char *name;
  uint32_t rgb;
};
// The names must be in lower case, since SetBackground lowers the user's text before it compares.
constexpr NamedColour kNamedColours[] = {
    {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},
    {"grey", 0x808080},   {"white", 0xFFFFFF},  {"maroon", 0x800000},
    {"red", 0xFF0000},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
    {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x808000},
    {"yellow", 0xFFFF00}, {"navy", 0x000080},   {"blue", 0x0000FF},
    {"teal", 0x008080},   {"aqua", 0x00FFFF},
};

// Accepts '#' with three or six hex digits in either case. `*rgb` is written on success alone, so
// after a failure the caller's value stands.
bool HexColour(const std::string &v, uint32_t *rgb) {
  // The length is tested first, which makes reading v[0] valid for an empty string too.
  if ((v.size() != 7 && v.size() != 4) || v[0] != '#' ||
      v.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    return false;
  }
  // The digits are already checked and number six at most, so strtoul cannot fail and the result
  // fits in 32 bits.
  uint32_t n = static_cast<uint32_t>(std::strtoul(v.c_str() + 1, nullptr, 16));
  // "#f80" gives n = 0xF80: the f lands at 0xF00000 and 0x0F0000, the 8 at 0x8000 and 0x0800, the
  // 0 adds nothing, and the result is 0xFF8800.
  if (v.size() == 4) { // #rgb: each digit twice
    n = ((n & 0xF00) << 12 | (n & 0xF00) << 8 | (n & 0x0F0) << 8 |
         (n & 0x0F0) << 4 | (n & 0x00F) << 4 | (n & 0x00F));
  }
  *rgb = n;
  return true;
}

// Tries none, then hex, then the names. `given` is set for none as well, which keeps "no
// background" apart from "option absent". The colour is stored with red in the low byte: "#ff8000"
// is read as 0xFF8000 and stored as 0x0080FF.
void SetBackground(Options *o, const std::string &v, const std::string &as) {
  const std::string name = Lower(v);
  o->background.given = true;
  o->background.none = name == "none" || name == "transparent";
  // `none` is assigned afresh each time, so a later --background with a colour undoes an earlier
  // none.
  if (o->background.none) {
    return;
  }
  uint32_t rgb = 0;
  bool known = HexColour(name, &rgb);
  for (const NamedColour &c : kNamedColours) {
    if (!known && name == c.name) {
      rgb = c.rgb;
      known = true;
    }
  }
  if (!known) {
    throw UsageError{as +
                     " wants #rrggbb, #rgb, a colour's name (white, "
                     "black, navy...) or none, not '" +
                     v + "'"};
  }
  // The pictures' colours are 0x00BBGGRR.
  o->background.color =
      (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// One option serves two commands, so the value itself decides which field is set. "json" and "csv"
// must be in lower case, while the picture formats go through FormatNamed and may be in any case.
void SetFormat(Options *o, const std::string &value, const std::string &) {
  // The command is known only once the whole line is read: 'data' checks
  // that it was given one of its own formats, 'convert' one of its.
  if (value == "json" || value == "csv") {
    // Kept out of `o->format`, so that the format a program name has preset there survives.
    o->dataFormat = value;
    return;
  }
  std::optional<Format> f = FormatNamed(value);
  if (!f) {
    throw UsageError{"unknown format '" + value +
                     "' (svg, png or pdf; json or csv for 'data')"};
  }
  // Under a name with a fixed format, --format may repeat that format but not change it: pic2svg
  // takes "svg" and refuses "png". A name without a format, or plain pictool, skips this test.
  const Alias *alias = AliasNamed(o->program);
  if (alias && alias->format && *f != *alias->format) {
    throw UsageError{std::string(alias->name) + " writes " +
                     FormatTitle(*alias->format) + ", not " + FormatTitle(*f)};
  }
  o->format = f;
}

void SetEncoding(Options *o, const std::string &value, const std::string &) {
  std::string error;
  // The decoder is opened while the line is parsed, so an unknown character set is a usage error
  // before any file is read.
  o->text = rorar::host::TextDecoder::open(value, &error);
  if (!o->text) {
    throw UsageError{error};
  }
}

// The separate flag lets later code tell "--out-dir=" with nothing after it from no --out-dir.
void SetOutDir(Options *o, const std::string &value, const std::string &) {
  o->outDir = value;
  o->outDirGiven = true;
}

// A null argument name means more than a gap in the help: it makes the parser refuse a joined
// value and leave the next word alone. The last two members stay 0 where a row omits them. Each
// lambda captures nothing, which is what lets it convert to the plain function pointer `apply`.
const OptionSpec kOptionList[] = {
    {nullptr, "--format", "FORMAT", kConvertBit | kDataBit,
     "convert: svg, png or pdf (default: from OUT's\n"
     "extension; svg for OUT '-' and for --out-dir;\n"
     "an OUT named for another format is refused);\n"
     "data: json (default) or csv",
     SetFormat},
    {nullptr, "--dpi", "N", kConvertBit, "PNG resolution (default 96)",
     [](Options *o, const std::string &v, const std::string &as) {
       o->sizing.dpi = static_cast<double>(WholeNumber(as, v, 1, 6000));
     },
     FormatBit(Format::Png), kResolution},
    {nullptr, "--zoom", "Z", kConvertBit,
     "PNG: the physical size times Z (2, 0.5...)",
     [](Options *o, const std::string &v, const std::string &as) {
       o->sizing.zoom = Factor(as, v);
     },
     FormatBit(Format::Png), kResolution},
    {nullptr, "--width", "N", kConvertBit,
     "width in pixels, the height in proportion\n"
     "unless given; for SVG its width attribute",
     [](Options *o, const std::string &v, const std::string &as) {
       o->sizing.width = Pixels(as, v);
     },
     FormatBit(Format::Png) | FormatBit(Format::Svg), kPixels},
    {nullptr, "--height", "N", kConvertBit,
     "height in pixels, the width in proportion\n"
     "unless given; for SVG its height attribute",
     [](Options *o, const std::string &v, const std::string &as) {
       o->sizing.height = Pixels(as, v);
     },
     FormatBit(Format::Png) | FormatBit(Format::Svg), kPixels},
    {nullptr, "--svg-size", "inches|responsive", kConvertBit,
     "SVG: width and height in inches (default), or\n"
     "none, the view box alone, for embedding",
     [](Options *o, const std::string &v, const std::string &as) {
       // Compared as typed: unlike the names of formats and colours, "Inches" is refused.
       if (v != "inches" && v != "responsive") {
         throw UsageError{as + " wants 'inches' or 'responsive', not '" + v +
                          "'"};
       }
       o->svgSize = v == "inches" ? rorar::host::SvgSize::Inches
                                  : rorar::host::SvgSize::Responsive;
     },
     FormatBit(Format::Svg), kLayout},
    {nullptr, "--background", "COLOUR|none", kConvertBit,
     "paint the page COLOUR (#rrggbb, #rgb or a name\n"
     "such as white) instead of the chart's own; none:\n"
     "transparent (a PNG with alpha)",
     SetBackground},
    {nullptr, "--text-to-path", nullptr, kConvertBit,
     "SVG: texts as the outlines of their glyphs,\n"
     "their words kept in an aria-label",
     [](Options *o, const std::string &, const std::string &) {
       o->textToPath = true;
     }},
    {"-o", "--output", "FILE", kConvertBit,
     "the output, in place of OUT; with several\n"
     "inputs a PDF of a page for each",
     [](Options *o, const std::string &v, const std::string &) {
       // "-o -" arrives here with "-" as its value, because the parser takes the word after an
       // option without looking at it.
       o->output = v;
       o->outputGiven = true;
     }},
    {nullptr, "--out-dir", "DIR", kConvertBit,
     "convert every FILE into DIR (made if missing),\n"
     "named after it",
     SetOutDir},
    {nullptr, "--recursive", nullptr,
     kConvertBit | kInfoBit | kValidateBit | kTextBit,
     "a folder among the FILES stands for every .pic\n"
     "file under it; convert: with --out-dir, into\n"
     "the same tree under DIR",
     [](Options *o, const std::string &, const std::string &) {
       o->recursive = true;
     }},
    {"-j", "--jobs", "N", kConvertBit | kValidateBit,
     "files converted or checked at once (default:\n"
     "the number of cores)",
     [](Options *o, const std::string &v, const std::string &as) {
       // Zero is refused, so `jobs` at 0 keeps its meaning of not given.
       o->jobs = static_cast<unsigned>(WholeNumber(as, v, 1, 1024));
     }},
    {nullptr, "--raw", nullptr, kTraceBit, "add each record's bytes in hex",
     [](Options *o, const std::string &, const std::string &) {
       o->raw = true;
     }},
    {nullptr, "--json", nullptr, kInfoBit | kValidateBit,
     "one JSON object per file, one per line",
     [](Options *o, const std::string &, const std::string &) {
       o->json = true;
     }},
    {"-s", "--size", "WxH", kConvertBit | kThumbnailBit,
     "fit the picture inside W by H pixels, its\n"
     "aspect kept ('N' alone: N by N); thumbnail:\n"
     "default 256",
     SetFitInside, FormatBit(Format::Png) | FormatBit(Format::Svg), kBox},
    {nullptr, "--max-objects", "N", kThumbnailBit,
     "draw at most N drawing objects, a polygon\n"
     "counting one more for each corner (default\n"
     "10000, 0 no bound)",
     [](Options *o, const std::string &v, const std::string &as) {
       // The low bound is 0 here because 0 is a value with a meaning of its own, no bound.
       o->maxObjects = WholeNumber(as, v, 0, UINT32_MAX);
     }},
    {nullptr, "--max-time", "MS", kThumbnailBit,
     "read for at most MS milliseconds (default 150,\n"
     "0 no bound)",
     [](Options *o, const std::string &v, const std::string &as) {
       o->maxTime = WholeNumber(as, v, 0, 3600000);
     }},
    // The thumbnail pauses as its budget needs, to look at it.
    {nullptr, "--pause-every", "N", kEveryCommand & ~kThumbnailBit,
     "pause the reading every N drawing objects and\n"
     "take a checkpoint (default 256, 0 never)",
     [](Options *o, const std::string &v, const std::string &as) {
       o->pauseEvery = WholeNumber(as, v, 0, UINT32_MAX);
     }},
    {nullptr, "--encoding", "NAME", kEveryCommand,
     "the character set of the texts (default\n"
     "ISO-8859-1; CP437 or CP850 for charts from DOS,\n"
     "any other name that iconv knows)",
     SetEncoding},
    {nullptr, "--overwrite", nullptr, kConvertBit | kThumbnailBit,
     "write over an output that is a PIC file or is\n"
     "named .pic (refused otherwise; --force too)",
     [](Options *o, const std::string &, const std::string &) {
       o->overwrite = true;
     }},
    {nullptr, "--force", nullptr, kEveryCommand,
     "read a file whose header is not a PIC header;\n"
     "convert, thumbnail: also --overwrite",
     [](Options *o, const std::string &, const std::string &) {
       // Sets `force` alone and leaves `overwrite` as it is, so a decision about writing over an
       // output has to consider both flags.
       o->force = true;
     }},
    {nullptr, "--filter", "PATH", kEveryCommand,
     "the filter library to load (default: the one\n"
     "installed beside this program)",
     [](Options *o, const std::string &v, const std::string &) {
       o->filterPath = v;
     }},
    {"-h", "--help", nullptr, kEveryCommand, "show this help",
     [](Options *o, const std::string &, const std::string &) {
       // Scan tests this flag before each further argument, so mistakes that follow --help on the
       // line are not reported.
       o->help = true;
     }},
    {nullptr, "--version", nullptr, kEveryCommand, "show the version",
     [](Options *o, const std::string &, const std::string &) {
       o->version = true;
     }},
    {nullptr, "--", nullptr, kEveryCommand,
     "the end of the options: every argument after it\n"
     "is a file, even one that begins with '-'",
     nullptr},
};

// `format` is a preset: Parse copies it into Options before reading the arguments. The rows with
// null texts take their usage and summary from the command they act as.
const Alias kAliasList[] = {
    {"pic2svg", kConvertBit, Format::Svg,
     "[OPTIONS] [IN.pic [OUT.svg|-]]\n--out-dir DIR [OPTIONS] FILES...",
     "Converts a Lotus PIC chart to SVG, as 'pictool convert --format svg'\n"
     "does; without OUT, to the standard output, and without IN from the\n"
     "standard input.\n"},
    {"pic2png", kConvertBit, Format::Png,
     "[OPTIONS] [IN.pic [OUT.png|-]]\n--out-dir DIR [OPTIONS] FILES...",
     "Converts a Lotus PIC chart to PNG, as 'pictool convert --format png'\n"
     "does; without OUT, to the standard output (unless it is a terminal),\n"
     "and without IN from the standard input.\n"},
    {"pic2pdf", kConvertBit, Format::Pdf,
     "[OPTIONS] [IN.pic [OUT.pdf|-]]\n--out-dir DIR [OPTIONS] FILES...",
     "Converts a Lotus PIC chart to PDF, as 'pictool convert --format pdf'\n"
     "does; without OUT, to the standard output (unless it is a terminal),\n"
     "and without IN from the standard input.\n"},
    {"pic2raw", kTraceBit, std::nullopt, nullptr, nullptr},
    {"pic2text", kTextBit, std::nullopt, nullptr, nullptr},
};

// N is deduced from the array, so the size follows when a row is added. The Table keeps a pointer
// and no copy; the array has to outlive it, as these static ones do.
template <typename T, size_t N> constexpr Table<T> TableOf(const T (&a)[N]) {
  return {a, N};
}

} // namespace

// These are visible to other files because the header declares them extern; a const object at
// namespace scope would otherwise be local to this one.
const Table<CommandSpec> kCommands = TableOf(kCommandList);
const Table<OptionSpec> kOptions = TableOf(kOptionList);
const Table<Alias> kAliases = TableOf(kAliasList);

const char kInputNote[] =
    "An input '-' is the standard input; a pipe or FIFO is read into memory\n"
    "first, up to 256 MiB.\n";
const char kStatusNote[] =
    "Exit status: 0 success, 1 a conversion failed or a file was refused,\n"
    "2 unreadable input, 3 output could not be written, 4 bad usage;\n"
    "128 + N when signal N ended it.\n";

// The match is exact and case counts, so "Convert" is not found.
const CommandSpec *CommandNamed(const std::string &name) {
  for (const CommandSpec &c : kCommands) {
    if (name == c.name) {
      return &c;
    }
  }
  return nullptr;
}

// Expects a single bit. A combination of bits, or none, equals no row and yields the first one,
// convert.
const CommandSpec &CommandOf(unsigned bit) {
  for (const CommandSpec &c : kCommands) {
    if (c.bit == bit) {
      return c;
    }
  }
  return kCommands.first[0];
}

// Compares the whole string, so the caller must pass the bare program name without its folder.
const Alias *AliasNamed(const std::string &name) {
  for (const Alias &a : kAliases) {
    if (name == a.name) {
      return &a;
    }
  }
  return nullptr;
}

// Takes full names only, no abbreviations, and expects a joined value to be cut off already. The
// null test comes first because comparing a std::string with a null pointer is undefined.
const OptionSpec *OptionNamed(const std::string &arg) {
  for (const OptionSpec &o : kOptions) {
    if (arg == o.name || (o.shortName != nullptr && arg == o.shortName)) {
      return &o;
    }
  }
  return nullptr;
}

std::string CommandsIn(unsigned bits, bool quote) {
  auto named = [quote](const CommandSpec &c) {
    return quote ? "'" + std::string(c.name) + "'" : std::string(c.name);
  };
  // The full set must be answered before the next loop, which looks for exactly one missing
  // command.
  if (bits == kEveryCommand) {
    return "every command";
  }
  // For every command but thumbnail, `bits` is 0x5F; adding thumbnail's 0x20 gives 0x7F, which is
  // kEveryCommand, so that command is the one named as the exception.
  for (const CommandSpec &c : kCommands) {
    if ((bits | c.bit) == kEveryCommand && (bits & c.bit) == 0) {
      return "every command but " + named(c);
    }
  }
  std::string words;
  // A first pass counts the names, so that the second knows which separator follows each. No bits
  // at all give an empty string.
  size_t left = 0;
  for (const CommandSpec &c : kCommands) {
    left += (bits & c.bit) != 0;
  }
  for (const CommandSpec &c : kCommands) {
    if ((bits & c.bit) != 0) {
      left--;
      // `left` is now the number of names still to come. With three it runs 2, 1, 0, giving
      // "'convert', 'info' and 'validate'".
      words += named(c) + (left > 1 ? ", " : left == 1 ? " and " : "");
    }
  }
  return words;
}

// The last branch takes whatever is neither Svg nor Png, so a new Format needs its own case here
// and in Extension.
const char *FormatTitle(Format f) {
  return f == Format::Svg ? "SVG" : f == Format::Png ? "PNG" : "PDF";
}

std::optional<Format> FormatNamed(const std::string &name) {
  std::string n = Lower(name);
  if (n == "svg") {
    return Format::Svg;
  }
  if (n == "png") {
    return Format::Png;
  }
  if (n == "pdf") {
    return Format::Pdf;
  }
  return std::nullopt;
}

// Reads in base 10 throughout: "010" is ten, and "0x10" is refused at the x. Callers cast the
// result to narrower types on the strength of `high`.
uint64_t WholeNumber(const std::string &what, const std::string &text,
                     uint64_t low, uint64_t high) {
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // The minus sign is tested in the text because strtoull accepts "-1" and wraps it to the largest
  // value. errno catches a number too big for 64 bits, and `*end` catches trailing characters, as
  // in "10px".
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || v < low ||
      v > high) {
    throw UsageError{what + " wants a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'"};
  }
  return v;
}

} // namespace pictool
