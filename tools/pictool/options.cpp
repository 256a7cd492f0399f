/*
 * Turns an argument list into a checked Options in two passes. Scan sorts the words into command,
 * files and options and applies each option at once; when the command is known, CheckBelongs and
 * the command's own `check` judge the whole. The set of given option names links the passes, and
 * the first fault found ends parsing with a UsageError.
 */
#include "options.h"

#include "option_table.h"

namespace pictool {

// A pointer and no copy: a name assigned here has to outlive its last use.
const char *gProgram = "pictool";

namespace {

// What the command line says: the command's name in `*command` (unless the
// program's name gave it), its arguments and its options, each option set
// in `o` as it comes and named in `given`. Stops at --help and --version.
void Scan(const std::vector<std::string> &argv, Options *o, Given *given,
          std::string *command) {
  bool options = true;
  for (size_t i = 0; i < argv.size() && !o->help && !o->version; i++) {
    std::string a = argv[i];
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      if (o->command == nullptr && command->empty()) {
        *command = a;
      } else {
        o->args.push_back(a);
      }
      continue;
    }
    // "--name=value", and a short option's value joined to it ("-j4").
    std::string value;
    // Needed beside `value`, since "--name=" joins an empty value and must not swallow the next
    // word.
    bool joined = false;
    // Splits at the first '=', so "--output=a=b" has the value "a=b".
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
    // Records the long name, so "-j" and "--jobs" count as one option.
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
  const CommandSpec *command = o.command;
  for (const OptionSpec &spec : kOptions) {
    if (given.count(spec.name) == 0 || (spec.commands & command->bit) != 0) {
      continue;
    }
    // Shorter wording for when this command is the sole one excluded, as with --pause-every under
    // thumbnail.
    if ((spec.commands | command->bit) == kEveryCommand) {
      throw UsageError{std::string(spec.name) + " does not belong to '" +
                       command->name + "'"};
    }
    throw UsageError{std::string(spec.name) + " belongs to " +
                     CommandsIn(spec.commands, true)};
  }
}

} // namespace

std::string BaseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char *Extension(Format f) {
  return f == Format::Svg ? "svg" : f == Format::Png ? "png" : "pdf";
}

// The folder is cut off first, so the dot in "v1.png/chart" is not taken for an extension.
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
  // Must precede Scan: SetFormat looks up the alias by it.
  o.program = program;
  const Alias *alias = AliasNamed(program);
  if (alias) {
    // With the command preset, Scan takes every plain word as a file, even "convert".
    o.command = &CommandOf(alias->command);
    o.format = alias->format;
  }
  Given given;
  std::string name;
  Scan(argv, &o, &given, &name);
  if (!name.empty()) {
    o.command = CommandNamed(name);
  }
  if (o.help || o.version) {
    return o;
  }
  if (o.command == nullptr) {
    throw UsageError{name.empty() ? "no command given"
                                  : "unknown command '" + name + "'"};
  }
  // Waits until after Scan because options may come before the command's name.
  CheckBelongs(o, given);
  o.command->check(&o, alias, given);
  return o;
}

} // namespace pictool
