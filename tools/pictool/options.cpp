#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <unistd.h>

namespace pictool {

const char *gProgram = "pictool";

namespace {

std::string Lower(std::string s) {
  for (char &c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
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

uint64_t Number(const std::string &option, const std::string &text,
                uint64_t low, uint64_t high) {
  char *end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || v < low ||
      v > high) {
    throw UsageError{option + " wants a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'"};
  }
  return v;
}

// The options of each command, as the help shows them.
const char kConvertOptions[] =
    "  --format svg|png|pdf  output format (default: from OUT's extension;\n"
    "                        svg for OUT '-' and for --out-dir); an OUT\n"
    "                        named for another format is refused\n"
    "  --dpi N               PNG resolution (default 96)\n"
    "  --width N             PNG width in pixels (height in proportion)\n"
    "  --out-dir DIR         convert every FILE into DIR (made if missing),\n"
    "                        named after it\n"
    "  --recursive           with --out-dir: a folder among the FILES is\n"
    "                        converted into the same tree under DIR\n"
    "  -j, --jobs N          files converted at once (default: the cores)\n";
const char kTraceOptions[] =
    "  --raw                 add each record's bytes in hex\n";
const char kInfoOptions[] =
    "  --json                one JSON object per file, one per line\n";
const char kValidateOptions[] =
    "  -j, --jobs N          files checked at once (default: the cores)\n";
const char kValidateStatus[] =
    "Exit status: 0 every file is a complete PIC picture, 1 a picture ended\n"
    "early or a file is not a PIC file, 2 a file could not be read, 4 bad\n"
    "usage; 128 + N when signal N ended it.\n";
const char kThumbnailOptions[] =
    "  -s, --size N          the side of the square the picture is fitted\n"
    "                        into, in pixels (default 256)\n"
    "  --max-objects N       draw at most N drawing objects, a polygon\n"
    "                        counting one more for each corner (default\n"
    "                        10000, 0 no bound)\n"
    "  --max-time MS         read for at most MS milliseconds (default 1000,\n"
    "                        0 no bound)\n";
const char kThumbnailNote[] =
    "A picture larger than the budget is drawn as far as the budget goes and\n"
    "the thumbnail is written all the same, with a warning. OUT appears whole\n"
    "or not at all.\n";
const char kPauseOption[] =
    "  --pause-every N       pause the reading every N drawing objects and\n"
    "                        take a checkpoint (default 256, 0 never)\n";
const char kReadOptions[] =
    "  --encoding NAME       the character set of the texts (default\n"
    "                        ISO-8859-1; CP437 or CP850 for charts from DOS,\n"
    "                        any other name that iconv knows)\n"
    "  --force               read a file whose header is not a PIC header\n"
    "  --filter PATH         the filter library to load (default: the one\n"
    "                        installed beside this program)\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n";
const char kInputNote[] =
    "An input '-' is the standard input; a pipe or FIFO is read into memory\n"
    "first, up to 256 MiB.\n";
const char kStatusNote[] =
    "Exit status: 0 success, 1 a conversion failed or a file was refused,\n"
    "2 unreadable input, 3 output could not be written, 4 bad usage;\n"
    "128 + N when signal N ended it.\n";

// The other names that the program is installed under.
struct Alias {
  const char *name;
  const char *command;
  std::optional<Format> format;
};
const Alias kAliases[] = {{"pic2svg", "convert", Format::Svg},
                          {"pic2png", "convert", Format::Png},
                          {"pic2pdf", "convert", Format::Pdf},
                          {"pic2raw", "trace", std::nullopt},
                          {"pic2text", "text", std::nullopt}};

const Alias *AliasNamed(const std::string &name) {
  for (const Alias &a : kAliases) {
    if (name == a.name) {
      return &a;
    }
  }
  return nullptr;
}

const char *FormatTitle(Format f) {
  return f == Format::Svg ? "SVG" : f == Format::Png ? "PNG" : "PDF";
}

// Checks a single conversion's OUT against the format asked for, and works
// out the format where none was.
void ResolveOutput(Options *o, const Alias *alias) {
  const std::string &out = o->args[1];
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

// What the command line alone can tell is wrong with the command.
void Check(Options *o, const Alias *alias) {
  if (o->command.empty()) {
    throw UsageError{"no command given"};
  }
  if (o->command == "convert") {
    if (o->recursive && !o->outDirGiven) {
      throw UsageError{"--recursive needs --out-dir"};
    }
    if (o->outDirGiven) {
      if (o->args.empty()) {
        throw UsageError{"convert --out-dir needs at least one input file"};
      }
      if (o->outDir.empty()) {
        throw UsageError{"--out-dir needs a folder"};
      }
      return;
    }
    // A converter under its own name writes to the standard output when
    // given no OUT, as the converters of the document-import libraries do.
    if (alias && o->args.size() == 1) {
      o->args.push_back("-");
    }
    if (o->args.size() != 2) {
      throw UsageError{alias ? std::string(alias->name) +
                                   " wants IN.pic and at most one OUT"
                             : "convert wants IN.pic and OUT (or --out-dir "
                               "DIR FILES...)"};
    }
    ResolveOutput(o, alias);
  } else if (o->command == "trace" || o->command == "text") {
    if (o->args.size() != 1) {
      throw UsageError{(alias ? std::string(alias->name) : o->command) +
                       " wants one input file"};
    }
  } else if (o->command == "thumbnail") {
    if (o->args.size() != 2) {
      throw UsageError{"thumbnail wants IN.pic and OUT.png"};
    }
    std::optional<Format> named = FormatOfPath(o->args[1]);
    if (o->args[1] == "-" || (named && *named != Format::Png)) {
      throw UsageError{"thumbnail writes a PNG file, not '" + o->args[1] + "'"};
    }
  } else if (o->command == "info" || o->command == "validate") {
    if (o->args.empty()) {
      throw UsageError{o->command + " wants at least one input file"};
    }
  } else {
    throw UsageError{"unknown command '" + o->command + "'"};
  }
}

// SOURCE_DATE_EPOCH, seconds since 1970 in UTC, as an ISO 8601 time; empty
// when it is not set. A value that is not such a number is refused rather
// than replaced by the current time, which it is there to keep out.
std::string DateOfEpoch(const char *epoch) {
  if (epoch == nullptr || *epoch == '\0') {
    return {};
  }
  // Up to the last second of the year 9999.
  uint64_t seconds = Number("SOURCE_DATE_EPOCH", epoch, 0, 253402300799);
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  char text[32];
  if (static_cast<uint64_t>(t) != seconds || gmtime_r(&t, &tm) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) {
    throw UsageError{"SOURCE_DATE_EPOCH is beyond this system's times"};
  }
  return text;
}

} // namespace

std::string HelpFor(const Options &o) {
  std::string p = o.program.empty() ? "pictool" : o.program;
  const Alias *alias = AliasNamed(p);
  std::string command = alias ? alias->command : o.command;
  if (command == "convert") {
    std::string usage, what;
    if (alias) {
      std::string f = FormatTitle(*alias->format),
                  ext = Extension(*alias->format);
      usage = "Usage: " + p + " [OPTIONS] IN.pic [OUT." + ext +
              "|-]\n"
              "       " +
              p + " --out-dir DIR [OPTIONS] FILES...\n\n";
      what =
          "Converts a Lotus PIC chart to " + f +
          ", as 'pictool convert "
          "--format " +
          ext + "' does;\nwithout OUT, to the standard output" +
          (*alias->format == Format::Svg ? "" : " (unless it is a terminal)") +
          ".\n";
    } else {
      usage =
          "Usage: pictool convert [OPTIONS] IN.pic OUT.svg|OUT.png|OUT.pdf|-\n"
          "       pictool convert --out-dir DIR [OPTIONS] FILES...\n\n";
      what = "Converts Lotus PIC charts to SVG, PNG or PDF. OUT '-' is the "
             "standard\noutput (SVG by default; PNG and PDF not to a "
             "terminal).\n";
    }
    return usage + what + "\nOptions:\n" + kConvertOptions + kPauseOption +
           kReadOptions + "\n" + kInputNote + kStatusNote;
  }
  if (command == "trace") {
    return "Usage: " + p + (alias ? "" : " trace") +
           " [--raw] [OPTIONS] IN.pic\n\n"
           "Prints the filter's calls on the output routines as JSON lines, "
           "one\nobject per call.\n\nOptions:\n" +
           kTraceOptions + kPauseOption + kReadOptions + "\n" + kInputNote +
           kStatusNote;
  }
  if (command == "info") {
    return std::string("Usage: pictool info [--json] [OPTIONS] FILES...\n\n"
                       "Tells what the filter and a reading of each file say "
                       "of it; with --json\nas one JSON object per file "
                       "(docs/archives.md gives the fields).\n\nOptions:\n") +
           kInfoOptions + kPauseOption + kReadOptions + "\n" + kInputNote +
           kStatusNote;
  }
  if (command == "validate") {
    return std::string("Usage: pictool validate [--json] [-j N] [OPTIONS] "
                       "FILES...\n\n"
                       "Checks that each file is a complete Lotus PIC picture: "
                       "one line per file\nsaying so, or how and at what "
                       "offset it ends early.\n\nOptions:\n") +
           kInfoOptions + kValidateOptions + kPauseOption + kReadOptions +
           "\n" + kInputNote + kValidateStatus;
  }
  if (command == "text") {
    return "Usage: " + p + (alias ? "" : " text") +
           " [OPTIONS] IN.pic\n\n"
           "Prints the chart's texts in drawing order, one per line, in "
           "UTF-8.\n\nOptions:\n" +
           kPauseOption + kReadOptions + "\n" + kInputNote + kStatusNote;
  }
  if (command == "thumbnail") {
    return std::string("Usage: pictool thumbnail [-s N] [OPTIONS] IN.pic "
                       "OUT.png\n\n"
                       "Draws a thumbnail of a chart: the picture fitted "
                       "into N by N pixels,\nits aspect kept, on white, as "
                       "a file manager's thumbnailer asks.\n\nOptions:\n") +
           kThumbnailOptions + kReadOptions + "\n" + kThumbnailNote +
           kStatusNote;
  }
  return std::string("Usage: pictool convert [OPTIONS] IN.pic "
                     "OUT.svg|OUT.png|OUT.pdf|-\n"
                     "       pictool convert --out-dir DIR [OPTIONS] FILES...\n"
                     "       pictool trace [--raw] [OPTIONS] IN.pic\n"
                     "       pictool info [--json] [OPTIONS] FILES...\n"
                     "       pictool validate [--json] [-j N] [OPTIONS] "
                     "FILES...\n"
                     "       pictool text [OPTIONS] IN.pic\n"
                     "       pictool thumbnail [-s N] [OPTIONS] IN.pic "
                     "OUT.png\n"
                     "       pictool COMMAND --help\n"
                     "\n"
                     "Converts Lotus PIC charts to SVG, PNG or PDF, prints the "
                     "filter's "
                     "calls\nas JSON lines (one object per call), describes "
                     "files, checks that\nthey are complete, prints "
                     "their texts, or draws thumbnails.\n"
                     "\nOptions of convert:\n") +
         kConvertOptions + "\nOptions of trace:\n" + kTraceOptions +
         "\nOptions of info and validate:\n" + kInfoOptions +
         "\nOptions of validate:\n" + kValidateOptions +
         "\nOptions of thumbnail:\n" + kThumbnailOptions +
         "\nOptions of every command but thumbnail:\n" + kPauseOption +
         "\nOptions of every command:\n" + kReadOptions + "\n" + kInputNote +
         kStatusNote +
         "validate: 0 every file complete, 1 one ended early or is not a PIC "
         "file,\n2 one could not be read.\n"
         "Also installed as pic2svg, pic2png, pic2pdf (convert), pic2raw "
         "(trace)\nand pic2text (text).\n";
}

std::string BaseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char *Extension(Format f) {
  return f == Format::Svg ? "svg" : f == Format::Png ? "png" : "pdf";
}

std::optional<Format> FormatOfPath(const std::string &path) {
  std::string base = BaseName(path);
  size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) {
    return std::nullopt;
  }
  return FormatNamed(base.substr(dot + 1));
}

Options Parse(const std::string &program,
              const std::vector<std::string> &argv) {
  Options o;
  o.program = program;
  const Alias *alias = AliasNamed(program);
  if (alias) {
    o.command = alias->command;
    o.format = alias->format;
  }
  bool options = true;
  std::set<std::string> seen;
  for (size_t i = 0; i < argv.size(); i++) {
    std::string a = argv[i];
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      if (o.command.empty()) {
        o.command = a;
      } else {
        o.args.push_back(a);
      }
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      hasValue = true;
    } else if ((a.rfind("-j", 0) == 0 || a.rfind("-s", 0) == 0) &&
               a.size() > 2) {
      value = a.substr(2);
      a = a.substr(0, 2);
      hasValue = true;
    }
    auto takeValue = [&]() {
      if (!hasValue) {
        if (i + 1 >= argv.size()) {
          throw UsageError{a + " needs a value"};
        }
        value = argv[++i];
      }
      return value;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    if (a == "--version") {
      o.version = true;
      return o;
    }
    if (a == "--force" || a == "--raw" || a == "--recursive" || a == "--json") {
      if (hasValue) {
        throw UsageError{a + " takes no value"};
      }
      (a == "--force"  ? o.force
       : a == "--raw"  ? o.raw
       : a == "--json" ? o.json
                       : o.recursive) = true;
    } else if (a == "--encoding") {
      std::string error;
      o.text = rorar::host::TextDecoder::open(takeValue(), &error);
      if (!o.text) {
        throw UsageError{error};
      }
    } else if (a == "--filter") {
      o.filterPath = takeValue();
    } else if (a == "--pause-every") {
      o.pauseEvery = Number(a, takeValue(), 0, UINT32_MAX);
    } else if (a == "--format") {
      std::optional<Format> f = FormatNamed(takeValue());
      if (!f) {
        throw UsageError{"unknown format '" + value + "' (svg, png or pdf)"};
      }
      if (alias && alias->format && *f != *alias->format) {
        throw UsageError{std::string(alias->name) + " writes " +
                         FormatTitle(*alias->format) + ", not " +
                         FormatTitle(*f)};
      }
      o.format = f;
    } else if (a == "--dpi") {
      o.dpi = static_cast<double>(Number(a, takeValue(), 1, 6000));
    } else if (a == "--width") {
      o.width = static_cast<int>(Number(a, takeValue(), 1, 32767));
    } else if (a == "--out-dir") {
      o.outDir = takeValue();
      o.outDirGiven = true;
    } else if (a == "-s" || a == "--size") {
      o.size = static_cast<int>(Number(a, takeValue(), 1, 4096));
    } else if (a == "--max-objects") {
      o.maxObjects = Number(a, takeValue(), 0, UINT32_MAX);
    } else if (a == "--max-time") {
      o.maxTime = Number(a, takeValue(), 0, 3600000);
    } else if (a == "-j" || a == "--jobs") {
      o.jobs = static_cast<unsigned>(Number(a, takeValue(), 1, 1024));
    } else {
      throw UsageError{"unknown option '" + a + "'"};
    }
    seen.insert(a);
  }
  auto only = [&](const char *option, const std::string &command,
                  const std::string &other = {}) {
    if (seen.count(option) != 0 && o.command != command &&
        (other.empty() || o.command != other)) {
      throw UsageError{std::string(option) + " belongs to '" + command + "'" +
                       (other.empty() ? "" : " and '" + other + "'")};
    }
  };
  for (const char *c :
       {"--format", "--dpi", "--width", "--out-dir", "--recursive"}) {
    only(c, "convert");
  }
  only("-j", "convert", "validate");
  only("--jobs", "convert", "validate");
  only("--json", "info", "validate");
  only("--raw", "trace");
  for (const char *c : {"-s", "--size", "--max-objects", "--max-time"}) {
    only(c, "thumbnail");
  }
  if (seen.count("--pause-every") != 0 && o.command == "thumbnail") {
    throw UsageError{"--pause-every does not belong to 'thumbnail', which "
                     "pauses after every object"};
  }
  Check(&o, alias);
  if (o.command == "convert") {
    o.pdfCreated = DateOfEpoch(std::getenv("SOURCE_DATE_EPOCH"));
  }
  return o;
}

} // namespace pictool
