// viewer.h - reads one picture the way a viewer does: the instance
// lifecycle from VwAllocProc to VwFreeProc, the break routine asking to
// pause every N drawing objects, a checkpoint (VwStreamTell, VwGetData) at
// every pause, and the reading resumed until the break routine has seen
// code 2. Afterwards the reading position tells which byte ended the
// picture (EndingOf in ending.h).
#pragma once

#include <cstdint>
#include <vector>

#include "filter_api.h"
#include "output_routines.h"
#include "session.h"

namespace rorar::host {

struct Checkpoint {
  PicSave save{};
  size_t calls = 0;     // calls recorded when it was taken
  uint64_t objects = 0; // drawing objects sent before it
};

struct Reading {
  int32_t openResult = 0; // VwStreamOpen; nothing was read unless 0
  FilterInfo info{};
  std::vector<Call> calls;
  std::vector<Checkpoint> checkpoints;
  uint64_t readCalls = 0;
  bool ended = false;      // the break routine saw code 2
  bool failed = false;     // memory ran out for the calls; the reading stopped
  int64_t endPosition = 0; // the position after the picture ended
  bool ok() const { return openResult == VW_OK; }
};

struct ReadOptions {
  uint64_t pauseEvery = 256; // 0: never pause
  bool record = true;        // keep the calls and the checkpoints
  CallObserver observe;      // sees every call as it is made
  std::function<void(const Call &)> observeCall; // and whole
  // Read calls before giving up on a picture that does not end.
  uint64_t maxReadCalls = UINT64_C(1) << 32;
};

// A break answer that pauses after every `every`-th drawing object.
inline int32_t PauseEvery(uint64_t every, uint64_t objects) {
  return every != 0 && objects % every == 0 ? 1 : 0;
}

Reading ReadPicture(const FilterApi &api, BlockFile *file,
                    const ReadOptions &options = {});

} // namespace rorar::host
