// option_table.h - pictool's commands, their options and the program's other
// names, each declared once: the parser reads them, the help is written from
// them, and the man page's and the docs' checks read that help.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "options.h"

namespace pictool {

// One bit for each command, so that an option can name the commands that
// take it.
enum CommandBit : unsigned {
  kConvertBit = 1u << 0,
  kTraceBit = 1u << 1,
  kInfoBit = 1u << 2,
  kValidateBit = 1u << 3,
  kTextBit = 1u << 4,
  kThumbnailBit = 1u << 5,
  kDataBit = 1u << 6,
};
constexpr unsigned kEveryCommand = (1u << 7) - 1;

// The options given on a command line, by the name of each in the table.
using Given = std::set<std::string>;

struct Alias;

// A command: its name, written here alone, its help, and what checks and
// runs it. A new command is a new entry of kCommands (and a bit above).
struct CommandSpec {
  const char *name;
  unsigned bit;
  // The usage lines, after "pictool NAME ", one per line.
  const char *usage;
  const char *summary; // what it does, a paragraph of the help
  // After its options: what it says of its inputs, and its exit statuses;
  // null for those of most commands, kInputNote and kStatusNote.
  const char *notes;
  const char *status;
  // What the command line alone can tell is wrong with the command's
  // arguments, given under `alias` (or null); completes what it decides
  // (the format, a default OUT). Throws UsageError.
  void (*check)(Options *o, const Alias *alias, const Given &given);
  // Carries out a checked command line; the exit status.
  int (*run)(const Options &o);
};

struct OptionSpec {
  const char *shortName; // "-j", or null
  const char *name;      // "--jobs"
  const char *argument;  // "N" in the help, or null when it takes none
  unsigned commands;     // the CommandBits of the commands that take it
  // The help's text, one line of it per line.
  const char *help;
  // Sets in `o` what the option says, `value` being its argument and `as`
  // the name it was given under, for the messages; throws UsageError. Null
  // for "--", which ends the options.
  void (*apply)(Options *o, const std::string &value, const std::string &as);
  // An option that sizes convert's picture: the FormatBits of the formats
  // that take it, and its kind of size. Two options of different kinds ask
  // for two sizes and are refused together. 0 for every other option.
  unsigned sizes = 0;
  int sizeKind = 0;
};

// Another name that the program is installed under, which acts as one
// command.
struct Alias {
  const char *name;
  unsigned command;             // the CommandBit of the command it acts as
  std::optional<Format> format; // the format that it converts to
  // The usage lines after the name, and the summary; null for those of the
  // command.
  const char *usage;
  const char *summary;
};

// A table: the entries in their order, which is the order of the help.
template <typename T> struct Table {
  const T *first;
  size_t size;
  const T *begin() const { return first; }
  const T *end() const { return first + size; }
};

extern const Table<CommandSpec> kCommands;
extern const Table<OptionSpec> kOptions;
extern const Table<Alias> kAliases;

// What every help of a reading command ends with, and the program's.
extern const char kInputNote[];
extern const char kStatusNote[];

const CommandSpec *CommandNamed(const std::string &name);
// The command of a CommandBit.
const CommandSpec &CommandOf(unsigned bit);
const Alias *AliasNamed(const std::string &name);
// The option that `arg` names ("--jobs", "-j"), or null.
const OptionSpec *OptionNamed(const std::string &arg);
// The commands of `bits`, in words: "'convert' and 'validate'", "every
// command but 'thumbnail'", "every command"; the names quoted with `quote`.
std::string CommandsIn(unsigned bits, bool quote);

constexpr unsigned FormatBit(Format f) {
  return 1u << static_cast<unsigned>(f);
}
const char *FormatTitle(Format f);
// The format of a name in any case ("svg", "PNG"), or none.
std::optional<Format> FormatNamed(const std::string &name);
// `text` as a whole number from `low` to `high`; throws UsageError, naming
// `what`, when it is not one.
uint64_t WholeNumber(const std::string &what, const std::string &text,
                     uint64_t low, uint64_t high);

} // namespace pictool
