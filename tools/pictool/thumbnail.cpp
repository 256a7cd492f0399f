// pictool thumbnail: a chart fitted into a square of pixels for a file
// manager, drawn within a budget of objects and time. A file manager wants a
// thumbnail now, not a perfect one: a picture larger than the budget is
// drawn as far as the budget goes, and that is the thumbnail.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>

#if RORAR_HAVE_CAIRO
#include "cairo_render.h"
#endif
#include "commands.h"
#include "input.h"
#include "output.h"
#include "picture.h"
#include "session.h"

namespace pictool {

using namespace rorar::host;

namespace {

// The reading is given back every this many objects, to look at the clock.
constexpr uint64_t kClockEvery = 64;

struct Drawn {
  Picture picture;
  bool cut = false; // the budget ended the reading
  Ending ending;
};

// Reads the picture of `file` into `drawn` within the budget of `o`.
Outcome ReadWithin(const LoadedFilter &filter, const Options &o,
                   InputFile &file, Drawn *drawn) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(o.maxTime);
  const uint64_t most = o.maxObjects;
  PictureMaker maker(o.decoder());
  Recorder recorder;
  recorder.recording = false;
  // What the objects cost to draw: one each, and a polygon one more for
  // each of its corners, since filling it takes the longer the more it has.
  uint64_t corners = 0;
  recorder.observe = [&maker, &corners](int routine, int32_t code,
                                        const uint8_t *bytes, size_t size) {
    if (routine == SO_VECTOROBJECT && code == SO_OBJ_POINTS) {
      corners += size / sizeof(PointItem);
    }
    maker.add(routine, code, bytes, size);
  };
  auto spent = [most, &corners, &recorder] {
    return most != 0 && recorder.objects + corners >= most;
  };
  recorder.pauseAfter = [&spent](uint64_t objects) {
    return spent() || objects % kClockEvery == 0 ? 1 : 0;
  };
  int64_t end = 0;
  {
    Session session(filter.api(), file.file(), recorder);
    if (!session.ok()) {
      return {kFailed, "not enough memory to read it", {}};
    }
    if (int32_t r = session.open(); r != VW_OK) {
      return {kFailed,
              "the filter refused it (VwStreamOpen gave " + std::to_string(r) +
                  ")",
              {}};
    }
    session.section();
    // Every drawing object takes at least one byte of the file.
    const uint64_t maxCalls = static_cast<uint64_t>(file.size()) + 16;
    bool ended = false;
    for (uint64_t calls = 0; calls < maxCalls && !ended; calls++) {
      ended = session.readOnce();
      if (recorder.failed) {
        return {kFailed, "not enough memory to read it", {}};
      }
      if (!ended && (spent() || (o.maxTime != 0 && Clock::now() >= deadline))) {
        drawn->cut = true;
        break;
      }
    }
    if (!ended && !drawn->cut) {
      return {kFailed, "the picture did not end", {}};
    }
    end = session.checkpoint().position;
  }
  drawn->picture = maker.take();
  if (!drawn->cut) {
    drawn->ending = EndingOf(end, file.size(),
                             [&file](int64_t at) { return file.byteAt(at); });
  }
  return {};
}

// The picture's frame fitted into `side` by `side` pixels.
void FittedSize(const Frame &f, int side, int *w, int *h) {
  double fw = f.width() > 0 ? f.width() : 1;
  double fh = f.height() > 0 ? f.height() : 1;
  double scale = side / std::max(fw, fh);
  *w = std::max(1, static_cast<int>(std::lround(fw * scale)));
  *h = std::max(1, static_cast<int>(std::lround(fh * scale)));
}

Outcome Made(const LoadedFilter &filter, const Options &o,
             const std::string &inPath, const std::string &outPath) {
  if (IsSameFile(inPath, outPath)) {
    return {kNoOutput,
            outPath + " is the input itself; it is not written over",
            {}};
  }
  std::unique_ptr<InputFile> file;
  std::string error;
  if (int status = OpenChecked(o, inPath, &file, &error); status != kOk) {
    return {status, error, {}};
  }
  Drawn drawn;
  Outcome out = ReadWithin(filter, o, *file, &drawn);
  if (out.status != kOk) {
    return out;
  }
  if (drawn.cut) {
    out.warning = "drawn as far as the budget goes (" +
                  std::to_string(drawn.picture.shapes.size()) + " objects)";
  } else if (drawn.ending.early()) {
    out.warning = EarlyEndingWarning(drawn.ending);
  }
  int w = 0, h = 0;
  FittedSize(drawn.picture.frame, o.size, &w, &h);
  std::string bytes;
#if RORAR_HAVE_CAIRO
  bytes = PngOf(drawn.picture, w, h, &error);
#endif
  if (bytes.empty()) {
    return {kFailed, "cannot render: " + error, out.warning};
  }
  if (!WriteAtomically(outPath, bytes, &error)) {
    return {kNoOutput, "cannot write " + outPath + ": " + error, out.warning};
  }
  return out;
}

} // namespace

int Thumbnail(const Options &o) {
  if (!RORAR_HAVE_CAIRO) {
    std::fprintf(stderr,
                 "%s: this pictool was built without cairo and draws no "
                 "thumbnails; build it with cairo (Debian package "
                 "libcairo2-dev)\n",
                 gProgram);
    return kUsage;
  }
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  const std::string &in = o.args[0];
  Outcome r;
  try {
    r = Made(*filter, o, in, o.args[1]);
  } catch (const std::bad_alloc &) {
    r = {kFailed, "not enough memory for its thumbnail", {}};
  }
  Report(in, r);
  return r.status;
}

} // namespace pictool
