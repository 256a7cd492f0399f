#include "read_file.h"

#include <cerrno>
#include <cstring>

#include "open_input.h"
#include "pic_format.h"
#include "session.h"

namespace rorar::host {

const char *const kNotPicMessage = "not a Lotus PIC file";

namespace {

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

using Clock = std::chrono::steady_clock;

// The budget of one reading: the drawing objects, a polygon counting one
// more for each of its corners, and the time, which the drawing of each
// object at the size it is drawn takes from. It is spent only when an
// object beyond it comes: a picture of exactly `most` is read whole. The
// clock is read at every call of an object, before it is handed on, so
// that no object starts after the deadline, whatever it costs to draw.
struct Budget {
  uint64_t most = 0; // 0: no bound
  bool timed = false;
  Clock::time_point deadline;
  uint64_t corners = 0;  // of the polygons read so far
  uint64_t finished = 0; // the objects read whole so far
  bool beyond = false;   // an object past the budget came, and was not drawn
  uint64_t drawn = 0;    // the objects finished before it

  // Whether the objects finished use the whole budget: the next object is
  // beyond it.
  bool full() const { return most != 0 && finished + corners >= most; }
  // A call of the object after the finished ones: whether it takes the
  // reading past the budget.
  bool past() {
    if (!beyond && ((most != 0 && finished + 1 + corners > most) ||
                    (timed && Clock::now() >= deadline))) {
      beyond = true;
      drawn = finished;
    }
    return beyond;
  }
};

// A break answer that pauses after every `every`-th drawing object.
int32_t PauseEvery(uint64_t every, uint64_t objects) {
  return every != 0 && objects % every == 0 ? 1 : 0;
}

// How the read calls stopped.
enum class Stop { Ended, Cut, NoMemory, NoEnd };

// Reads until the picture ends, the budget is over, memory runs out or
// `maxCalls` read calls have been made, with a checkpoint at every pause
// as a viewer takes one.
Stop ReadCalls(Session *session, const OutputRoutines &out,
               const Budget &budget, uint64_t maxCalls) {
  for (uint64_t calls = 0; calls < maxCalls; calls++) {
    const bool ended = session->readOnce();
    if (out.failed) {
      return Stop::NoMemory;
    }
    if (budget.beyond) {
      return Stop::Cut;
    }
    if (ended) {
      return Stop::Ended;
    }
    session->checkpoint();
  }
  return Stop::NoEnd;
}

} // namespace

bool SignatureSoFar(const uint8_t *bytes, size_t n) {
  return std::memcmp(bytes, kPicHeader,
                     n < sizeof kPicHeader ? n : sizeof kPicHeader) == 0;
}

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

ReadResult CheckHeader(const InputFile &file, bool force) {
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
                SignatureSoFar(head, sizeof head);
  if (!r.signature && !force) {
    return Failure(std::move(r), ReadStatus::NotPic, kNotPicMessage);
  }
  return r;
}

namespace {

// The output routines of one reading as `request` asks: every call counted
// into `counter` and handed to the request's observers, the polygons'
// corners added to `budget`, and a pause where the viewer pauses, once
// the budget is used up, where the next call tells whether the picture ends
// there, and once an object came past it.
OutputRoutines RoutinesFor(const ReadRequest &request, Budget *budget,
                           FactsCounter *counter) {
  OutputRoutines out;
  out.observe = [&request, budget, counter](int routine, int32_t code,
                                            const uint8_t *bytes, size_t size) {
    if (routine == SO_VECTOROBJECT && code == SO_OBJ_POINTS) {
      budget->corners += size / sizeof(PointItem);
    }
    counter->add(routine, code, bytes, size);
    // What comes past the budget is not drawn.
    if (routine == SO_VECTOROBJECT && budget->past()) {
      return;
    }
    if (request.observe) {
      request.observe(routine, code, bytes, size);
    }
  };
  out.observeCall = request.observeCall;
  out.pauseAfter = [&request, budget](uint64_t objects) {
    budget->finished = objects;
    return budget->full() || budget->beyond ||
                   PauseEvery(request.pauseEvery, objects) != 0
               ? 1
               : 0;
  };
  return out;
}

// `r` of a reading that read on until the budget cut it or the picture
// ended, one past the byte at `endPosition`: the cut or the ending, with
// its warning.
ReadResult Stopped(ReadResult r, int64_t endPosition, const InputFile &file) {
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

// Runs the filter over `file` with `out`, from VwAllocProc to VwFreeProc:
// `*r`, the header's result, with how the reading went.
ReadResult Run(const FilterApi &api, InputFile &file,
               const ReadRequest &request, const Budget &budget,
               OutputRoutines &out, ReadResult *r) {
  int64_t endPosition = 0;
  {
    Session session(api, file.file(), out);
    if (!session.ok()) {
      return Failure(std::move(*r), ReadStatus::NoMemory,
                     "not enough memory to read it");
    }
    if (int32_t opened = session.open(); opened != VW_OK) {
      return Failure(std::move(*r), ReadStatus::Refused,
                     "the filter refused it (VwStreamOpen gave " +
                         std::to_string(opened) + ")");
    }
    session.section();
    if (request.sectionOnly) {
      return std::move(*r);
    }
    // Every drawing object takes at least one byte of the file.
    switch (
        ReadCalls(&session, out, budget, static_cast<uint64_t>(r->size) + 16)) {
    case Stop::NoMemory:
      return Failure(std::move(*r), ReadStatus::NoMemory,
                     "not enough memory to read it");
    case Stop::NoEnd:
      return Failure(std::move(*r), ReadStatus::NoEnd,
                     "the picture did not end");
    case Stop::Cut:
      r->cut = true;
      break;
    case Stop::Ended:
      break;
    }
    // VwStreamTell stores the live position in the save record: one past
    // the byte that ended the picture.
    endPosition = session.checkpoint().position;
  }
  r->objects = budget.beyond ? budget.drawn : out.objects;
  return Stopped(std::move(*r), endPosition, file);
}

} // namespace

ReadResult ReadFile(const FilterApi &api, InputFile &file,
                    const ReadRequest &request) {
  ReadResult r = CheckHeader(file, request.force);
  if (!r.ok()) {
    return r;
  }
  Budget budget;
  budget.most = request.maxObjects;
  budget.timed = request.maxTime.count() > 0;
  budget.deadline = Clock::now() + request.maxTime;
  FactsCounter counter(&r.facts);
  OutputRoutines out = RoutinesFor(request, &budget, &counter);
  return Run(api, file, request, budget, out, &r);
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
