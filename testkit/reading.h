// reading.h - the output routines that keep every call, and one picture read
// the way a viewer reads it with every call and checkpoint kept: the
// instance lifecycle from VwAllocProc to VwFreeProc, the break routine
// asking to pause every N drawing objects, a checkpoint (VwStreamTell,
// VwGetData) at every pause, and the reading resumed until the break
// routine has seen code 2. Afterwards the reading position tells which byte
// ended the picture (EndingOf in ending.h).
#pragma once

#include <cstdint>
#include <vector>

#include "filter_api.h"
#include "output_routines.h"
#include "picture.h"
#include "session.h"

namespace rorar::test {

// Output routines that keep a copy of every call while `recording` is set.
class RecordingRoutines : public host::OutputRoutines {
public:
  RecordingRoutines();
  RecordingRoutines(const RecordingRoutines &) = delete;
  RecordingRoutines &operator=(const RecordingRoutines &) = delete;

  bool recording = true; // calls are counted always, kept only if set
  std::vector<host::Call> calls;

  // Forgets the calls, the counts and a failure.
  void clear();
};

// A session with the calls that only tests make.
class TestSession : public host::Session {
public:
  using host::Session::Session;
  // VwStreamClose; harmless when repeated or when nothing is open.
  void close();
  // VwSetData then VwStreamSeek.
  void restore(const PicSave &save);
};

// Reads until the picture has ended, calling VwStreamRead again after every
// pause; with `restoreAtPause` a checkpoint is taken at every pause and
// restored at once. Gives up after `maxCalls` read calls, or when
// `routines` (those of the session) have failed. Returns the number of read
// calls made.
uint64_t ReadToEnd(TestSession &session, const host::OutputRoutines &routines,
                   bool restoreAtPause = false,
                   uint64_t maxCalls = UINT64_C(1) << 32);

struct Checkpoint {
  PicSave save{};
  size_t calls = 0;     // calls recorded when it was taken
  uint64_t objects = 0; // drawing objects sent before it
};

struct Reading {
  int32_t openResult = 0; // VwStreamOpen; nothing was read unless 0
  FilterInfo info{};
  std::vector<host::Call> calls;
  std::vector<Checkpoint> checkpoints;
  uint64_t readCalls = 0;
  bool ended = false;      // the break routine saw code 2
  bool failed = false;     // memory ran out for the calls; the reading stopped
  int64_t endPosition = 0; // the position after the picture ended
  bool ok() const { return openResult == VW_OK; }
};

struct ReadOptions {
  uint64_t pauseEvery = 256;  // 0: never pause
  bool record = true;         // keep the calls and the checkpoints
  host::CallObserver observe; // sees every call as it is made
  // Read calls before giving up on a picture that does not end.
  uint64_t maxReadCalls = UINT64_C(1) << 32;
};

Reading ReadPicture(const host::FilterApi &api, BlockFile *file,
                    const ReadOptions &options = {});

// A readable one-line form of a call ("object 1 size 8 [...]"), for failure
// messages.
std::string Describe(const host::Call &call);

// The picture that a call trace draws.
host::Picture PictureOf(const std::vector<host::Call> &calls);

} // namespace rorar::test
