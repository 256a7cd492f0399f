#include "options.h"

#include <ctime>
#include <set>
#include <unistd.h>

#include "option_table.h"

namespace pictool {

const char *gProgram = "pictool";

namespace {

// The options as given, by the name of each in the table.
using Given = std::set<std::string>;

// What the command line says: the command, its arguments and its options,
// each option set in `o` as it comes and named in `given`. Stops at --help
// and --version.
void Scan(const std::vector<std::string> &argv, Options *o, Given *given) {
  bool options = true;
  for (size_t i = 0; i < argv.size() && !o->help && !o->version; i++) {
    std::string a = argv[i];
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      if (o->command.empty()) {
        o->command = a;
      } else {
        o->args.push_back(a);
      }
      continue;
    }
    // "--name=value", and a short option's value joined to it ("-j4").
    std::string value;
    bool joined = false;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      joined = true;
    } else if (a.rfind("--", 0) != 0 && a.size() > 2) {
      value = a.substr(2);
      a = a.substr(0, 2);
      joined = true;
    }
    const OptionSpec *spec = OptionNamed(a);
    if (spec == nullptr) {
      throw UsageError{"unknown option '" + a + "'"};
    }
    if (spec->argument == nullptr && joined) {
      throw UsageError{a + " takes no value"};
    }
    if (spec->argument != nullptr && !joined) {
      if (i + 1 >= argv.size()) {
        throw UsageError{a + " needs a value"};
      }
      value = argv[++i];
    }
    given->insert(spec->name);
    if (spec->apply == nullptr) {
      options = false; // "--"
    } else {
      spec->apply(o, value, a);
    }
  }
}

// Every option given belongs to the command.
void CheckBelongs(const Options &o, const Given &given) {
  const CommandSpec *command = CommandNamed(o.command);
  if (o.command.empty()) {
    throw UsageError{"no command given"};
  }
  if (command == nullptr) {
    throw UsageError{"unknown command '" + o.command + "'"};
  }
  for (const OptionSpec &spec : kOptions) {
    if (given.count(spec.name) == 0 || (spec.commands & command->bit) != 0) {
      continue;
    }
    if ((spec.commands | command->bit) == kEveryCommand) {
      throw UsageError{std::string(spec.name) + " does not belong to '" +
                       command->name + "'"};
    }
    throw UsageError{std::string(spec.name) + " belongs to " +
                     CommandsIn(spec.commands, true)};
  }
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

// --dpi and --width size a PNG, each in its own way.
void CheckSize(const Options &o, const Given &given) {
  bool dpi = given.count("--dpi") != 0, width = given.count("--width") != 0;
  if (dpi && width) {
    throw UsageError{"--dpi and --width both set the PNG's size: give one"};
  }
  if ((dpi || width) && *o.format != Format::Png) {
    throw UsageError{std::string(dpi ? "--dpi" : "--width") +
                     " sets the size of a PNG, and " + FormatTitle(*o.format) +
                     " is not drawn in pixels"};
  }
}

void CheckConvert(Options *o, const Alias *alias, const Given &given) {
  if (o->recursive && !o->outDirGiven) {
    throw UsageError{"--recursive needs --out-dir"};
  }
  if (o->outDirGiven) {
    CheckBatch(*o);
    o->format = o->format.value_or(Format::Svg);
  } else {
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
  }
  CheckSize(*o, given);
}

// What the command line alone can tell is wrong with the command's
// arguments.
void CheckArguments(Options *o, const Alias *alias, const Given &given) {
  if (o->command == "convert") {
    CheckConvert(o, alias, given);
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
  } else if (o->args.empty()) { // info, validate
    throw UsageError{o->command + " wants at least one input file"};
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

} // namespace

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
  Given given;
  Scan(argv, &o, &given);
  if (o.help || o.version) {
    return o;
  }
  CheckBelongs(o, given);
  CheckArguments(&o, alias, given);
  // Only a PDF carries a date.
  if (o.command == "convert" && o.format == Format::Pdf) {
    o.pdfCreated = DateOfEpoch(std::getenv("SOURCE_DATE_EPOCH"));
  }
  return o;
}

} // namespace pictool
