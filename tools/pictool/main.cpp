// pictool - converts Lotus PIC files to SVG, PNG and PDF, prints the calls
// that the filter makes, describes a file and draws thumbnails. The filter
// library is loaded with dlopen and reached only through the table that
// VwGetRtns fills, the way a viewer reaches it.
//
// Installed under other names it acts as one command: pic2svg, pic2png and
// pic2pdf as `pictool convert --format ...`, pic2raw as `pictool trace`.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "interrupt.h"
#include "option_table.h"
#include "options.h"
#include "output.h"

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif

using namespace pictool;

namespace {

// Writes `text` to the standard output; kNoOutput, told, when it cannot be
// written whole (a full disk).
int Print(const std::string &text) {
  if (WriteStdout(text)) {
    return kOk;
  }
  std::fprintf(stderr, "%s: cannot write the standard output: %s\n", gProgram,
               std::strerror(errno));
  return kNoOutput;
}

} // namespace

int main(int argc, char **argv) {
  HandleInterrupts();
  FixNewFileMode();

  std::vector<std::string> args(argv + 1, argv + argc);
  static const std::string program =
      argc > 0 ? BaseName(argv[0]) : std::string("pictool");
  if (program.rfind("pic2", 0) == 0) {
    gProgram = program.c_str();
  }
  try {
    Options o;
    try {
      o = Parse(program, args);
    } catch (const UsageError &e) {
      // The help of the command given, which tells its options.
      const bool command = std::string(gProgram) == "pictool" &&
                           !args.empty() && CommandNamed(args[0]) != nullptr;
      std::fprintf(stderr, "%s: %s\nTry '%s%s%s --help'.\n", gProgram,
                   e.what.c_str(), gProgram, command ? " " : "",
                   command ? args[0].c_str() : "");
      return kUsage;
    }
    if (o.help) {
      return Print(HelpFor(o));
    }
    if (o.version) {
      return Print(std::string("pictool (rorar_udi) ") + RORAR_VERSION + "\n");
    }
    return o.command->run(o);
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "%s: not enough memory\n", gProgram);
    return kFailed;
  }
}
