/*
 * Takes a command from its options to a loaded filter, a file read or only checked, and an outcome
 * told on the standard error. A ReadResult carries how a reading went; OutcomeOf turns it into an
 * exit status with its messages, and Report prints those. Failures of a file travel back as
 * values, while Load prints its own reason.
 */
#include "input.h"

#include <cstdio>

#include "filter_path.h"

namespace pictool {

using namespace rorar::host;

std::unique_ptr<LoadedFilter> Load(const Options &o) {
  std::string path = o.filterPath.empty() ? DefaultFilterPath() : o.filterPath;
  std::string error;
  std::unique_ptr<LoadedFilter> filter = LoadedFilter::open(path, &error);
  if (!filter) {
    std::fprintf(stderr, "%s: cannot load the filter: %s\n", gProgram,
                 error.c_str());
  }
  return filter;
}

ReadResult ReadInput(const LoadedFilter &filter, const Options &o,
                     const std::string &path, ReadRequest request,
                     std::unique_ptr<InputFile> *file) {
  ReadResult r;
  std::unique_ptr<InputFile> in = OpenForReading(path, &r);
  // The result is then r as OpenForReading left it, and `*file` stays as it was.
  if (!in) {
    return r;
  }
  request.force = o.force;
  request.pauseEvery = o.pauseEvery;
  r = ReadFile(filter.api(), *in, request);
  // Handed over whatever the status of the reading, so the caller holds the open file after a
  // failed one too.
  if (file != nullptr) {
    *file = std::move(in);
  }
  return r;
}

Outcome CheckInput(const Options &o, const std::string &path) {
  ReadResult r;
  if (std::unique_ptr<InputFile> in = OpenForReading(path, &r)) {
    r = CheckHeader(*in, o.force);
  }
  return OutcomeOf(r);
}

int ExitStatusOf(const ReadResult &r) {
  switch (r.status) {
  case ReadStatus::Ok:
    return kOk;
  case ReadStatus::Unreadable:
    return kUnreadable;
  default:
    return kFailed;
  }
}

Outcome OutcomeOf(const ReadResult &r) {
  Outcome out{ExitStatusOf(r), r.message, r.warning};
  if (r.status == ReadStatus::NotPic) {
    out.message += " (use --force to read it anyway)";
  }
  return out;
}

void Report(const std::string &file, const Outcome &r) {
  // Tested apart from the status: a file that ends as kOk can still carry a warning.
  if (!r.warning.empty()) {
    std::fprintf(stderr, "%s: %s: warning: %s\n", gProgram, file.c_str(),
                 r.warning.c_str());
  }
  if (r.status != kOk) {
    std::fprintf(stderr, "%s: %s: %s\n", gProgram, file.c_str(),
                 r.message.c_str());
  }
}

} // namespace pictool
