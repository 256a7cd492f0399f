// input.h - what every pictool command starts with: the filter loaded and
// one file read by the host's one reading (read_file.h); and how each
// file's outcome is told.
#pragma once

#include <memory>
#include <string>

#include "inputfile.h"
#include "loader.h"
#include "options.h"
#include "read_file.h"

namespace pictool {

// What became of one file, as a command tells it and a batch counts it.
struct Outcome {
  int status = kOk;
  std::string message; // why it failed
  std::string warning; // the picture ended early, or the budget cut it
};

// The filter of --filter, else the one installed beside this program; null,
// with the reason printed, when it cannot be loaded.
std::unique_ptr<rorar::host::LoadedFilter> Load(const Options &o);

// Opens ("-": the standard input) and reads one file as `request` asks,
// with --force and --pause-every of `o`; the file stays open in `*file`
// when it is not null.
rorar::host::ReadResult
ReadInput(const rorar::host::LoadedFilter &filter, const Options &o,
          const std::string &path, rorar::host::ReadRequest request,
          std::unique_ptr<rorar::host::InputFile> *file = nullptr);

// Opens ("-": the standard input) and checks the header of one file, as
// ReadInput would, without reading its picture.
Outcome CheckInput(const Options &o, const std::string &path);

// The reading's exit status: kOk, kUnreadable, or kFailed for a file
// refused or whose reading failed.
int ExitStatusOf(const rorar::host::ReadResult &r);

// The reading's exit status, message and warning; a file without the
// signature names --force.
Outcome OutcomeOf(const rorar::host::ReadResult &r);

// Tells on the standard error what went wrong with `file`, if anything.
void Report(const std::string &file, const Outcome &r);

} // namespace pictool
