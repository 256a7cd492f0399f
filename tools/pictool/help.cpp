// pictool's help, written from the table of its commands and options.
#include <map>

#include "option_table.h"

namespace pictool {

namespace {

// The column where an option's text begins.
constexpr size_t kTextColumn = 24;

// "  -j, --jobs N          files converted ..." and its next lines.
std::string OptionLines(const OptionSpec &spec) {
  std::string head = "  ";
  if (spec.shortName != nullptr) {
    head += std::string(spec.shortName) + ", ";
  }
  head += spec.name;
  if (spec.argument != nullptr) {
    head += std::string(" ") + spec.argument;
  }
  const std::string indent(kTextColumn, ' ');
  std::string text = head.size() + 2 <= kTextColumn
                         ? head + std::string(kTextColumn - head.size(), ' ')
                         : head + "\n" + indent;
  for (const char *c = spec.help; *c != '\0'; c++) {
    text += *c;
    if (*c == '\n') {
      text += indent;
    }
  }
  return text + "\n";
}

// The options that every command of `bits` takes.
std::string OptionsOf(unsigned bits) {
  std::string text;
  for (const OptionSpec &spec : kOptions) {
    if ((spec.commands & bits) == bits) {
      text += OptionLines(spec);
    }
  }
  return text;
}

// "Usage: NAME LINE" for each line of `usage`, the later ones under the
// first; only "       NAME LINE" when they follow other usage lines.
std::string UsageLines(const std::string &name, const std::string &usage,
                       bool first = true) {
  std::string text;
  size_t at = 0;
  while (at <= usage.size()) {
    size_t end = usage.find('\n', at);
    end = end == std::string::npos ? usage.size() : end;
    text += (first ? "Usage: " : "       ") + name + " " +
            usage.substr(at, end - at) + "\n";
    first = false;
    at = end + 1;
  }
  return text;
}

// The help of one command, under the name `name` ("pictool convert",
// "pic2svg").
std::string CommandHelp(const CommandSpec &c, const std::string &name,
                        const Alias *alias) {
  const char *usage = alias && alias->usage ? alias->usage : c.usage;
  const char *summary = alias && alias->summary ? alias->summary : c.summary;
  return UsageLines(name, usage) + "\n" + summary + "\nOptions:\n" +
         OptionsOf(c.bit) + "\n" + kInputNote + (c.notes ? c.notes : "") +
         (c.status ? c.status : kStatusNote);
}

// The options of every command, under a heading for each set of commands
// that share them, in the order of the table.
std::string EveryOption() {
  std::string text;
  std::map<unsigned, bool> shown;
  for (const OptionSpec &spec : kOptions) {
    if (shown[spec.commands]) {
      continue;
    }
    shown[spec.commands] = true;
    text += "\nOptions of " + CommandsIn(spec.commands, false) + ":\n";
    for (const OptionSpec &same : kOptions) {
      if (same.commands == spec.commands) {
        text += OptionLines(same);
      }
    }
  }
  return text;
}

// `words` in lines of at most 72 characters.
std::string Wrapped(const std::string &words) {
  std::string text;
  size_t line = 0; // where the current line begins in `text`
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    end = end == std::string::npos ? words.size() : end;
    std::string word = words.substr(at, end - at);
    if (text.size() > line && text.size() - line + 1 + word.size() > 72) {
      text += "\n";
      line = text.size();
    } else if (text.size() > line) {
      text += " ";
    }
    text += word;
    at = end + 1;
  }
  return text + "\n";
}

// "Also installed as pic2svg, pic2png, pic2pdf (convert), pic2raw (trace)
// and pic2text (text).": the names of one command together.
std::string OtherNames() {
  std::string text = "Also installed as";
  for (size_t i = 0; i < kAliases.size; i++) {
    const Alias &a = kAliases.first[i];
    const Alias *next =
        i + 1 < kAliases.size ? &kAliases.first[i + 1] : nullptr;
    text += std::string(i == 0 ? " " : next ? ", " : " and ") + a.name;
    if (!next || next->command != a.command) {
      text += std::string(" (") + CommandOf(a.command).name + ")";
    }
  }
  return Wrapped(text + ".");
}

std::string ProgramHelp() {
  std::string usage;
  for (const CommandSpec &c : kCommands) {
    usage +=
        UsageLines(std::string("pictool ") + c.name, c.usage, usage.empty());
  }
  return usage +
         "       pictool COMMAND --help\n\n"
         "Converts Lotus PIC charts to SVG, PNG or PDF, prints the filter's "
         "calls\nas JSON lines (one object per call), describes files, checks "
         "that\nthey are complete, prints their texts, reads a chart's numbers "
         "back,\nor draws thumbnails.\n" +
         EveryOption() + "\n" + kInputNote + kStatusNote +
         "validate: 0 every file complete, 1 one ended early or is not a PIC "
         "file,\n2 one could not be read.\n" +
         OtherNames();
}

} // namespace

std::string HelpFor(const Options &o) {
  const Alias *alias = AliasNamed(o.program);
  if (alias) {
    return CommandHelp(CommandOf(alias->command), alias->name, alias);
  }
  if (const CommandSpec *c = o.command) {
    return CommandHelp(*c, std::string("pictool ") + c->name, nullptr);
  }
  return ProgramHelp();
}

} // namespace pictool
