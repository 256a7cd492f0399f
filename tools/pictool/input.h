// input.h - what every pictool command starts with: the filter loaded, one
// file opened, its header checked and its picture read; and how each file's
// outcome is told.
#pragma once

#include <memory>
#include <string>

#include "inputfile.h"
#include "loader.h"
#include "options.h"
#include "viewer.h"

namespace pictool {

// What became of one file, as a command tells it and a batch counts it.
struct Outcome {
  int status = kOk;
  std::string message; // why it failed
  std::string warning; // the picture ended early
};

// An opened, checked and read input.
struct Input {
  std::unique_ptr<rorar::host::InputFile> file;
  rorar::host::Reading reading;
  rorar::host::Ending ending;
};

// The filter of --filter, else the one installed beside this program; null,
// with the reason printed, when it cannot be loaded.
std::unique_ptr<rorar::host::LoadedFilter> Load(const Options &o);

// The most of an input that cannot be read at random (standard input from
// a pipe, a FIFO) that is read into memory.
constexpr size_t kHeldInputCap = size_t{256} << 20;

// Opens ("-": the standard input) and checks the header of one file,
// unless --force. kOk, or the exit status with the reason in `error`.
int OpenChecked(const Options &o, const std::string &path,
                std::unique_ptr<rorar::host::InputFile> *file,
                std::string *error);

// Opens ("-": the standard input), checks the header of and reads one
// file; with `observe`, the calls go to it as they are made and are not
// kept. kOk, or the exit status with the reason in `error`.
int ReadInput(const rorar::host::LoadedFilter &filter, const Options &o,
              const std::string &path, rorar::host::CallObserver observe,
              Input *in, std::string *error);
// The same, with the observers and what to keep of `watch`; its pauses and
// its limit of read calls are set here.
int ReadInput(const rorar::host::LoadedFilter &filter, const Options &o,
              const std::string &path, rorar::host::ReadOptions watch,
              Input *in, std::string *error);

// Tells on the standard error what went wrong with `file`, if anything.
void Report(const std::string &file, const Outcome &r);

} // namespace pictool
