#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "filter_path.h"
#include "pic_format.h"
#include "posixfile.h"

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

int OpenChecked(const Options &o, const std::string &path,
                std::unique_ptr<InputFile> *file, std::string *error) {
  *file = OpenInput(path, kHeldInputCap, error);
  if (!*file) {
    *error = "cannot read: " + *error;
    return kUnreadable;
  }
  uint8_t head[sizeof kPicHeader] = {};
  int64_t got = (*file)->readAt(0, head, sizeof head);
  if (got < 0) {
    *error = std::string("cannot read: ") + std::strerror(errno);
    return kUnreadable;
  }
  if (!o.force && (got != static_cast<int64_t>(sizeof head) ||
                   std::memcmp(head, kPicHeader, sizeof head) != 0)) {
    *error = "not a Lotus PIC file (use --force to read it anyway)";
    return kFailed;
  }
  return kOk;
}

int ReadInput(const LoadedFilter &filter, const Options &o,
              const std::string &path, CallObserver observe, Input *in,
              std::string *error) {
  ReadOptions watch;
  watch.record = !observe;
  watch.observe = std::move(observe);
  return ReadInput(filter, o, path, std::move(watch), in, error);
}

int ReadInput(const LoadedFilter &filter, const Options &o,
              const std::string &path, ReadOptions ro, Input *in,
              std::string *error) {
  if (int status = OpenChecked(o, path, &in->file, error); status != kOk) {
    return status;
  }
  ro.pauseEvery = o.pauseEvery;
  // Every drawing object takes at least one byte of the file.
  ro.maxReadCalls = static_cast<uint64_t>(in->file->size()) + 16;
  in->reading = ReadPicture(filter.api(), in->file->file(), ro);
  if (!in->reading.ok()) {
    *error = "the filter refused it (VwStreamOpen gave " +
             std::to_string(in->reading.openResult) + ")";
    return kFailed;
  }
  if (in->reading.failed) {
    *error = "not enough memory to read it";
    return kFailed;
  }
  if (!in->reading.ended) {
    *error = "the picture did not end";
    return kFailed;
  }
  const InputFile &f = *in->file;
  in->ending = EndingOf(in->reading.endPosition, f.size(),
                        [&f](int64_t at) { return f.byteAt(at); });
  return kOk;
}

void Report(const std::string &file, const Outcome &r) {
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
