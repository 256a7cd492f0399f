/*
 * Reads a picture through a session one call at a time, keeping a copy of what the output routines
 * are sent. After each pause a checkpoint notes how much of the trace existed by then, so the
 * trace can be split at that pause. A finished trace can then be turned into text or drawn as a
 * picture.
 */
#include "reading.h"

#include <cstdio>

namespace rorar::test {

RecordingRoutines::RecordingRoutines() {
  // The lambda holds `this`, so a copied object would record into the original; that is why
  // copying is deleted.
  observeCall = [this](const host::Call &call) {
    if (recording) {
      calls.push_back(call);
    }
  };
}

void RecordingRoutines::clear() {
  calls.clear();
  failed = false;
  objects = 0;
  ended = false;
  endBreaks = 0;
}

void TestSession::close() {
  api_.streamClose(handle_, proc_);
  open_ = false;
}

void TestSession::restore(const PicSave &save) {
  // The seek takes no position of its own, so the save record must be set first.
  api_.setData(&save, proc_);
  api_.streamSeek(handle_, proc_);
}

uint64_t ReadToEnd(TestSession &session, const host::OutputRoutines &routines,
                   bool restoreAtPause, uint64_t maxCalls) {
  uint64_t calls = 0;
  while (calls < maxCalls) {
    // Counted before the read, so the ending call is included: two pauses and the end return 3.
    calls++;
    if (session.readOnce() || routines.failed) {
      break;
    }
    if (restoreAtPause) {
      session.restore(session.checkpoint());
    }
  }
  return calls;
}

Reading ReadPicture(const host::FilterApi &api, BlockFile *file,
                    const ReadOptions &options) {
  Reading reading;
  RecordingRoutines routines;
  routines.recording = options.record;
  routines.observe = options.observe;
  uint64_t every = options.pauseEvery;
  // With 256 it pauses at objects 256 and 512; testing for 0 first avoids a division by zero.
  routines.pauseAfter = [every](uint64_t objects) {
    return every != 0 && objects % every == 0 ? 1 : 0;
  };
  {
    host::Session session(api, file, routines);
    if (!session.ok()) {
      reading.openResult = VW_ERR_NOMEMORY;
      return reading;
    }
    reading.openResult = session.open();
    if (reading.openResult != VW_OK) {
      return reading;
    }
    reading.info = session.info();
    session.section();
    while (reading.readCalls < options.maxReadCalls) {
      reading.readCalls++;
      if (session.readOnce()) {
        reading.ended = true;
        break;
      }
      if (routines.failed) {
        reading.failed = true;
        break;
      }
      // Only pauses get here, so three read calls of which the last ends the picture leave two
      // checkpoints. `cp.calls` is also the index of the first call made after the pause.
      Checkpoint cp;
      cp.save = session.checkpoint();
      cp.calls = routines.calls.size();
      cp.objects = routines.objects;
      if (options.record) {
        reading.checkpoints.push_back(cp);
      }
    }
    // VwStreamTell stores the live position in the save record: one past
    // the byte that ended the picture.
    reading.endPosition = session.checkpoint().position;
  }
  reading.calls = std::move(routines.calls);
  return reading;
}

std::string Describe(const host::Call &call) {
  char head[96];
  std::snprintf(head, sizeof head, "%s %d size %d%s",
                host::RoutineName(call.routine), call.code, call.size,
                call.null ? " null" : "");
  std::string out = head;
  for (size_t i = 0; i < call.bytes.size(); i++) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%02x", i == 0 ? " [" : " ",
                  call.bytes[i]);
    out += hex;
  }
  if (!call.bytes.empty()) {
    out += "]";
  }
  return out;
}

host::Picture PictureOf(const std::vector<host::Call> &calls) {
  host::PictureMaker maker;
  for (const host::Call &call : calls) {
    maker.add(call.routine, call.code, call.bytes.data(), call.bytes.size());
  }
  return maker.take();
}

} // namespace rorar::test
