#include "viewer.h"

namespace rorar::host {

Reading ReadPicture(const FilterApi &api, BlockFile *file,
                    const ReadOptions &options) {
  Reading reading;
  Recorder recorder;
  recorder.recording = options.record;
  recorder.observe = options.observe;
  recorder.observeCall = options.observeCall;
  uint64_t every = options.pauseEvery;
  recorder.pauseAfter = [every](uint64_t objects) {
    return PauseEvery(every, objects);
  };
  {
    Session session(api, file, recorder);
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
      if (recorder.failed) {
        reading.failed = true;
        break;
      }
      Checkpoint cp;
      cp.save = session.checkpoint();
      cp.calls = recorder.calls.size();
      cp.objects = recorder.objects;
      if (options.record) {
        reading.checkpoints.push_back(cp);
      }
    }
    // VwStreamTell stores the live position in the save record: one past
    // the byte that ended the picture.
    reading.endPosition = session.checkpoint().position;
  }
  reading.calls = std::move(recorder.calls);
  return reading;
}

} // namespace rorar::host
