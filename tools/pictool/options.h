// options.h - pictool's command line: the commands, their options, the
// exit statuses and the output formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pictool {

enum Status {
  kOk = 0,
  kFailed = 1,     // a conversion failed or a file was refused
  kUnreadable = 2, // the input could not be read
  kNoOutput = 3,   // the output could not be written
  kUsage = 4
};

enum class Format { Svg, Png, Pdf };

struct Options {
  std::string command;
  std::vector<std::string> args;
  std::string filterPath;
  uint64_t pauseEvery = 256;
  bool force = false;
  std::optional<Format> format;
  double dpi = 96;
  int width = 0;
  std::string outDir;
  bool outDirGiven = false;
  unsigned jobs = 0;
  bool raw = false;
};

// A command line that cannot be carried out; `what` says why.
struct UsageError {
  std::string what;
};

extern const char kHelp[];

// The name that messages begin with: "pictool", or the other name that the
// program was started under. Set once, before any thread starts.
extern const char *gProgram;

// Throws UsageError.
Options Parse(const std::vector<std::string> &argv);

std::string BaseName(const std::string &path);
const char *Extension(Format f);
// From a path's extension, in any case; none for another one.
std::optional<Format> FormatOfPath(const std::string &path);

} // namespace pictool
