// read_file.h - one PIC file read for any front end (pictool's commands,
// its thumbnail, the gdk-pixbuf loader, the web module): the header
// checked, the picture read as a viewer reads it within a bound of read
// calls and, if asked, a budget of objects and time, the facts counted, and
// one result that tells how it went in the same words for every front end.
// The front ends only map the result: to exit statuses, to a GError, to the
// page's result object.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "filter_api.h"
#include "inputfile.h"
#include "output_routines.h"
#include "picture_facts.h"

namespace rorar::host {

enum class ReadStatus {
  Ok,         // read to its end, early or not, or to the end of the budget
  Unreadable, // the file could not be opened or read
  NotPic,     // its first 17 bytes are not the signature
  Refused,    // VwStreamOpen refused it
  NoMemory,   // memory ran out for the instance or for what the calls made
  NoEnd,      // the picture did not end within the bound of read calls
};

struct ReadRequest {
  bool force = false;        // read a file that lacks the signature too
  uint64_t pauseEvery = 256; // the viewer's pauses, every N objects (0: none)
  CallObserver observe;      // sees every call as it is made
  std::function<void(const Call &)> observeCall; // and whole
  // The budget: at most this many drawing objects, a polygon counting one
  // more for each of its corners since filling it takes the longer the more
  // it has (0: no bound), and at most this long a reading (0: no bound).
  // The objects bound is spent only when an object beyond it comes, which
  // `observe` does not see: a picture of exactly that many is complete.
  uint64_t maxObjects = 0;
  std::chrono::milliseconds maxTime{0};
  // Stop after VwStreamSection: the observers have seen the section and its
  // vector header, and so the picture's frame, but nothing drawn.
  bool sectionOnly = false;
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  std::string message; // why it failed; empty when it did not
  // The picture ended early, or the budget cut it; empty if neither.
  std::string warning;
  int64_t size = 0;       // of the file
  bool signature = false; // the file begins with it
  bool cut = false;       // the budget ended the reading
  uint64_t objects = 0;   // drawing objects read (when cut, those drawn)
  // Counted as they came; all 0 and never started when the reading failed.
  // A cut picture's ending is never started: it did not end.
  PictureFacts facts;

  bool ok() const { return status == ReadStatus::Ok; }
  // Read to its end-of-data opcode.
  bool complete() const {
    return ok() && signature && !cut && facts.ending.kind == EndKind::EndOpcode;
  }
};

// The most of an input that cannot be read at random (the standard input
// from a pipe, a FIFO) that is held in memory.
constexpr size_t kHeldInputCap = size_t{256} << 20;

// Opens `path` ("-": the standard input) for ReadFile. Null, with `result`
// Unreadable and its message, when it cannot be opened.
std::unique_ptr<InputFile> OpenForReading(const std::string &path,
                                          ReadResult *result);

// The header check alone, as ReadFile makes it: Ok with the size and
// whether the signature is there, or Unreadable or NotPic (unless `force`).
ReadResult CheckHeader(const InputFile &file, bool force);

// Reads `file` through the filter of `api` as `request` asks.
ReadResult ReadFile(const FilterApi &api, InputFile &file,
                    const ReadRequest &request = {});

// Whether the first `n` bytes of a file agree with the signature as far as
// they go, and the message of a file that lacks it: for a front end that
// refuses a file as its bytes come, before it has them all.
bool SignatureSoFar(const uint8_t *bytes, size_t n);
extern const char *const kNotPicMessage;

// "complete", "incomplete", "not-pic" or "unreadable".
const char *VerdictName(const ReadResult &r);

} // namespace rorar::host
