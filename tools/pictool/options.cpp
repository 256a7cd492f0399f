/*
 * Turns the command line into an Options, and holds the format and file name helpers that other
 * code shares. Parse makes one pass over the arguments, taking plain words as the command and its
 * files and the rest as settings, then checks that the options given fit the command. That check
 * waits for the end because options may come before the command. Bad input throws UsageError,
 * which main turns into a message and an exit status; how many files a command needs is left to
 * the command.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <set>

namespace pictool {

// Does not own its text: main points it at a static string when the program runs under a pic2
// name, and whatever is set here must last as long as messages are printed.
const char *gProgram = "pictool";

const char kHelp[] =
    "Usage: pictool convert [OPTIONS] IN.pic OUT.svg|OUT.png|OUT.pdf|-\n"
    "       pictool convert --out-dir DIR [OPTIONS] FILES...\n"
    "       pictool trace [--raw] [OPTIONS] IN.pic\n"
    "       pictool info [OPTIONS] IN.pic\n"
    "\n"
    "Converts Lotus PIC charts to SVG, PNG or PDF, prints the filter's calls\n"
    "as JSON lines (one object per call), or describes a file.\n"
    "\n"
    "Options:\n"
    "  --format svg|png|pdf  output format (default: from OUT's extension;\n"
    "                        svg for OUT '-' and for --out-dir)\n"
    "  --dpi N               PNG resolution (default 96)\n"
    "  --width N             PNG width in pixels (height in proportion)\n"
    "  --out-dir DIR         convert every FILE into DIR, named after it\n"
    "  -j, --jobs N          files converted at once (default: the cores)\n"
    "  --raw                 trace: add each record's bytes in hex\n"
    "  --pause-every N       pause the reading every N drawing objects and\n"
    "                        take a checkpoint (default 256, 0 never)\n"
    "  --force               read a file whose header is not a PIC header\n"
    "  --filter PATH         the filter library to load (default: the one\n"
    "                        installed beside this program)\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n"
    "\n"
    "Exit status: 0 success, 1 a conversion failed or a file was refused,\n"
    "2 unreadable input, 3 output could not be written, 4 bad usage.\n"
    "Also installed as pic2svg, pic2png, pic2pdf (convert) and pic2raw "
    "(trace).\n";

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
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

// The bounds are inclusive. strtoull would wrap a negative number to a huge one, so a leading
// minus is refused first. Any text left after the digits fails too, as in "12x", and errno catches
// overflow; it is cleared beforehand because strtoull sets it only on error.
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

} // namespace

std::string BaseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char *Extension(Format f) {
  return f == Format::Svg ? "svg" : f == Format::Png ? "png" : "pdf";
}

// The folder is dropped first, so a dot in it is not taken for an extension: "v1.2/chart" has no
// format. Only the last dot counts and case does not, so "chart.v2.PDF" is PDF.
std::optional<Format> FormatOfPath(const std::string &path) {
  std::string base = BaseName(path);
  size_t dot = base.find_last_of('.');
  if (dot == std::string::npos) {
    return std::nullopt;
  }
  return FormatNamed(base.substr(dot + 1));
}

Options Parse(const std::vector<std::string> &argv) {
  Options o;
  bool options = true;
  std::set<std::string> seen;
  for (size_t i = 0; i < argv.size(); i++) {
    std::string a = argv[i];
    // A lone "-" is a plain word, as it names the standard output. After "--" every argument is
    // plain, which lets a file name begin with a dash. The first plain word becomes the command.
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
    // Splits off an attached value: "--dpi=300" becomes "--dpi" and "300", and "-j8" becomes "-j"
    // and "8". The split is at the first '=', so the value may contain more of them.
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      hasValue = true;
    } else if (a.rfind("-j", 0) == 0 && a.size() > 2) {
      value = a.substr(2);
      a = "-j";
      hasValue = true;
    }
    // Moves `i` past the next argument when no value was attached, so call it once per option.
    // That argument is taken even if it begins with a dash.
    auto takeValue = [&]() {
      if (!hasValue) {
        if (i + 1 >= argv.size()) {
          throw UsageError{a + " needs a value"};
        }
        value = argv[++i];
      }
      return value;
    };
    // Returns at once: later arguments are not looked at and the checks at the end are skipped.
    if (a == "--help" || a == "-h") {
      o.command = "help";
      return o;
    }
    if (a == "--version") {
      o.command = "version";
      return o;
    }
    if (a == "--force" || a == "--raw") {
      if (hasValue) {
        throw UsageError{a + " takes no value"};
      }
      (a == "--force" ? o.force : o.raw) = true;
    } else if (a == "--filter") {
      o.filterPath = takeValue();
    } else if (a == "--pause-every") {
      o.pauseEvery = Number(a, takeValue(), 0, UINT32_MAX);
    } else if (a == "--format") {
      // The last --format wins. For pic2png main puts "--format png" ahead of the user's
      // arguments, so a format given there replaces it.
      o.format = FormatNamed(takeValue());
      if (!o.format) {
        throw UsageError{"unknown format '" + value + "' (svg, png or pdf)"};
      }
    } else if (a == "--dpi") {
      o.dpi = static_cast<double>(Number(a, takeValue(), 1, 6000));
    } else if (a == "--width") {
      o.width = static_cast<int>(Number(a, takeValue(), 1, 32767));
    } else if (a == "--out-dir") {
      o.outDir = takeValue();
      o.outDirGiven = true;
    } else if (a == "-j" || a == "--jobs") {
      // 0 is refused here; ConvertMany takes a zero to mean the number of cores.
      o.jobs = static_cast<unsigned>(Number(a, takeValue(), 1, 1024));
    } else {
      throw UsageError{"unknown option '" + a + "'"};
    }
    // Holds the bare name, since any attached value was split off above. -j and --jobs stay
    // separate entries, so each spelling needs its own check below.
    seen.insert(a);
  }
  auto only = [&](const char *option, const std::string &command) {
    if (seen.count(option) != 0 && o.command != command) {
      throw UsageError{std::string(option) + " belongs to '" + command + "'"};
    }
  };
  for (const char *c : {"--format", "--dpi", "--width", "--out-dir", "-j"}) {
    only(c, "convert");
  }
  if (seen.count("--jobs") != 0) {
    only("--jobs", "convert");
  }
  only("--raw", "trace");
  return o;
}

} // namespace pictool
