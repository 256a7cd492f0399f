// viewer.h - reads one picture the way a viewer does: the instance
// lifecycle from VwAllocProc to VwFreeProc, the break routine asking to
// pause every N drawing objects, a checkpoint (VwStreamTell, VwGetData) at
// every pause, and the reading resumed until the break routine has seen
// code 2. Afterwards the reading position tells which byte ended the
// picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter_api.h"
#include "pic_format.h"
#include "recorder.h"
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
  std::function<void(const Call &)> observeCall; // and whole (Recorder)
  // Read calls before giving up on a picture that does not end.
  uint64_t maxReadCalls = UINT64_C(1) << 32;
};

// A break answer that pauses after every `every`-th drawing object.
inline int32_t PauseEvery(uint64_t every, uint64_t objects) {
  return every != 0 && objects % every == 0 ? 1 : 0;
}

Reading ReadPicture(const FilterApi &api, BlockFile *file,
                    const ReadOptions &options = {});

// How a picture ended, from the position after the end and the file.
struct Ending {
  enum Kind { EndOpcode, OtherOpcode, EndOfFile } kind = EndOfFile;
  int opcode = -1;    // the byte that ended it
  int64_t offset = 0; // its offset; the file size for EndOfFile
  bool early() const { return kind != EndOpcode; }
};
// `byteAt` gives the file's byte at an offset or -1 outside it.
template <typename ByteAt>
Ending EndingOf(int64_t endPosition, int64_t fileSize, ByteAt byteAt) {
  Ending e;
  int64_t at = endPosition - 1;
  int b = at >= 0 && at < fileSize ? byteAt(at) : -1;
  if (b < 0) {
    e.kind = Ending::EndOfFile;
    e.offset = fileSize;
    return e;
  }
  e.opcode = b;
  e.offset = at;
  e.kind = IsPicEnd(b) ? Ending::EndOpcode : Ending::OtherOpcode;
  return e;
}

// "the end of the file", "opcode 0x12 at offset 34 before the end of the
// file", and so on.
std::string DescribeEnding(const Ending &e);
// The warning for a picture that ended early: where, and that what was
// drawn is kept.
std::string EarlyEndingWarning(const Ending &e);

} // namespace rorar::host
