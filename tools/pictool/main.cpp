// pictool - converts Lotus PIC files to SVG, PNG and PDF, prints the calls
// that the filter makes, and describes a file. The filter library is loaded
// with dlopen and reached only through the table that VwGetRtns fills, the
// way a viewer reaches it.
//
// Installed under other names it acts as one command: pic2svg, pic2png and
// pic2pdf as `pictool convert --format ...`, pic2raw as `pictool trace`.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "output.h"

#ifndef RORAR_VERSION
#define RORAR_VERSION "0"
#endif

using namespace pictool;

int main(int argc, char **argv) {
  FixNewFileMode();

  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name = argc > 0 ? BaseName(argv[0]) : "pictool";
  if (name == "pic2svg" || name == "pic2png" || name == "pic2pdf") {
    args.insert(args.begin(), {"convert", "--format", name.substr(4)});
  } else if (name == "pic2raw") {
    args.insert(args.begin(), "trace");
  }
  static const std::string program = name;
  if (name.rfind("pic2", 0) == 0) {
    gProgram = program.c_str();
  }
  try {
    Options o = Parse(args);
    if (o.command == "help") {
      std::fputs(kHelp, stdout);
      return kOk;
    }
    if (o.command == "version") {
      std::printf("pictool (rorar_udi) %s\n", RORAR_VERSION);
      return kOk;
    }
    if (o.command == "convert") {
      return Convert(o);
    }
    if (o.command == "trace") {
      return Trace(o);
    }
    if (o.command == "info") {
      return Info(o);
    }
    throw UsageError{o.command.empty() ? "no command given"
                                       : "unknown command '" + o.command + "'"};
  } catch (const UsageError &e) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", gProgram, e.what.c_str(),
                 gProgram);
    return kUsage;
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "%s: not enough memory\n", gProgram);
    return kFailed;
  }
}
