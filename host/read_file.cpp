#include "read_file.h"

#include <cerrno>
#include <cstring>

#include "pic_format.h"
#include "session.h"
#include "viewer.h"

namespace rorar::host {

const char *const kNotPicMessage = "not a Lotus PIC file";

namespace {

// With a bound of time the reading is given back every this many objects,
// to look at the clock.
constexpr uint64_t kClockEvery = 64;

// `r` failed with `status`: nothing is known of the picture.
ReadResult Failure(ReadResult r, ReadStatus status, std::string message) {
  r.status = status;
  r.message = std::move(message);
  r.warning.clear();
  r.cut = false;
  r.facts = PictureFacts();
  r.facts.ending = NotRead(r.size);
  return r;
}

} // namespace

std::unique_ptr<InputFile> OpenForReading(const std::string &path,
                                          ReadResult *result) {
  std::string error;
  std::unique_ptr<InputFile> file = OpenInput(path, kHeldInputCap, &error);
  if (!file) {
    *result =
        Failure(ReadResult(), ReadStatus::Unreadable, "cannot read: " + error);
  }
  return file;
}

ReadResult ReadFile(const FilterApi &api, InputFile &file,
                    const ReadRequest &request) {
  ReadResult r;
  r.size = file.size();
  r.facts.ending = NotRead(r.size);
  uint8_t head[sizeof kPicHeader] = {};
  const int64_t got = file.readAt(0, head, sizeof head);
  if (got < 0) {
    return Failure(std::move(r), ReadStatus::Unreadable,
                   std::string("cannot read: ") + std::strerror(errno));
  }
  r.signature = got == static_cast<int64_t>(sizeof head) &&
                std::memcmp(head, kPicHeader, sizeof head) == 0;
  if (!r.signature && !request.force) {
    return Failure(std::move(r), ReadStatus::NotPic, kNotPicMessage);
  }

  using Clock = std::chrono::steady_clock;
  const bool timed = request.maxTime.count() > 0;
  const Clock::time_point deadline = Clock::now() + request.maxTime;
  FactsCounter counter(&r.facts);
  OutputRoutines out;
  out.recording = false;
  uint64_t corners = 0;
  out.observe = [&](int routine, int32_t code, const uint8_t *bytes,
                    size_t size) {
    if (routine == SO_VECTOROBJECT && code == SO_OBJ_POINTS) {
      corners += size / sizeof(PointItem);
    }
    counter.add(routine, code, bytes, size);
    if (request.observe) {
      request.observe(routine, code, bytes, size);
    }
  };
  out.observeCall = request.observeCall;
  const uint64_t most = request.maxObjects;
  auto spent = [most, &corners, &out] {
    return most != 0 && out.objects + corners >= most;
  };
  out.pauseAfter = [&](uint64_t objects) {
    return spent() || PauseEvery(request.pauseEvery, objects) != 0 ||
                   (timed && objects % kClockEvery == 0)
               ? 1
               : 0;
  };
  int64_t endPosition = 0;
  {
    Session session(api, file.file(), out);
    if (!session.ok()) {
      return Failure(std::move(r), ReadStatus::NoMemory,
                     "not enough memory to read it");
    }
    if (int32_t opened = session.open(); opened != VW_OK) {
      return Failure(std::move(r), ReadStatus::Refused,
                     "the filter refused it (VwStreamOpen gave " +
                         std::to_string(opened) + ")");
    }
    session.section();
    if (request.sectionOnly) {
      return r;
    }
    // Every drawing object takes at least one byte of the file.
    const uint64_t maxCalls = static_cast<uint64_t>(r.size) + 16;
    bool ended = false;
    for (uint64_t calls = 0; calls < maxCalls && !ended; calls++) {
      ended = session.readOnce();
      if (out.failed) {
        return Failure(std::move(r), ReadStatus::NoMemory,
                       "not enough memory to read it");
      }
      if (ended) {
        break;
      }
      if (spent() || (timed && Clock::now() >= deadline)) {
        r.cut = true;
        break;
      }
      // A viewer takes a checkpoint at every pause.
      session.checkpoint();
    }
    if (!ended && !r.cut) {
      return Failure(std::move(r), ReadStatus::NoEnd,
                     "the picture did not end");
    }
    // VwStreamTell stores the live position in the save record: one past
    // the byte that ended the picture.
    endPosition = session.checkpoint().position;
  }
  r.objects = out.objects;
  if (r.cut) {
    r.warning = "drawn as far as the budget goes (" +
                std::to_string(r.objects) + " objects)";
    return r;
  }
  r.facts.ending = EndingOf(endPosition, r.size,
                            [&file](int64_t at) { return file.byteAt(at); });
  if (r.facts.ending.early()) {
    r.warning = EarlyEndingWarning(r.facts.ending);
  }
  return r;
}

int ExitStatusOf(const ReadResult &r) {
  switch (r.status) {
  case ReadStatus::Ok:
    return 0;
  case ReadStatus::Unreadable:
    return 2;
  default:
    return 1;
  }
}

const char *VerdictName(const ReadResult &r) {
  if (r.status == ReadStatus::Unreadable) {
    return "unreadable";
  }
  if (!r.signature) {
    return "not-pic";
  }
  return r.complete() ? "complete" : "incomplete";
}

} // namespace rorar::host
