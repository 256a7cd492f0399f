/*
 * Runs one picture through a filter session and collects what the filter sent. The session calls
 * back into `routines`, which must outlive it; each pause leaves a checkpoint, and the recorded
 * calls move into the result once the session is closed. If the filter does not open, the reading
 * returns with only its result code.
 */
#include "viewer.h"

namespace rorar::host {

Reading ReadPicture(const FilterApi &api, BlockFile *file,
                    const ReadOptions &options) {
  Reading reading;
  OutputRoutines routines;
  routines.recording = options.record;
  routines.observe = options.observe;
  routines.observeCall = options.observeCall;
  uint64_t every = options.pauseEvery;
  routines.pauseAfter = [every](uint64_t objects) {
    return PauseEvery(every, objects);
  };
  {
    Session session(api, file, routines);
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
    // Reaching maxReadCalls leaves both `ended` and `failed` false, which is how a caller
    // recognises a picture that was given up on.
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

} // namespace rorar::host
