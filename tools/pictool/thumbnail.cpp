// pictool thumbnail: a chart fitted into a square of pixels for a file
// manager, drawn within a budget of objects and time. A file manager wants a
// thumbnail now, not a perfect one: a picture larger than the budget is
// drawn as far as the budget goes, and that is the thumbnail.
#include <chrono>
#include <cstdio>
#include <new>

#if RORAR_HAVE_CAIRO
#include "cairo_render.h"
#endif
#include "commands.h"
#include "guard.h"
#include "input.h"
#include "output.h"
#include "picture.h"

namespace pictool {

using namespace rorar::host;

namespace {

#if RORAR_HAVE_CAIRO
Outcome MakeThumbnail(const LoadedFilter &filter, const Options &o,
                      const std::string &inPath, const std::string &outPath) {
  if (Outcome guarded = GuardOutput(o, inPath, outPath);
      guarded.status != kOk) {
    return guarded;
  }
  // Drawn as the shapes come, into a PNG in memory: nothing of the picture
  // is kept, and the file is written only once the thumbnail is whole.
  StringSink png;
  PngWriter drawing(png, o.sizing);
  PictureMaker maker(drawing, o.decoder());
  ReadRequest request;
  request.observe = maker.observer();
  request.maxObjects = o.maxObjects;
  request.maxTime = std::chrono::milliseconds(o.maxTime);
  Outcome out = OutcomeOf(ReadInput(filter, o, inPath, std::move(request)));
  if (out.status != kOk) {
    return out;
  }
  maker.finish();
  std::string error;
  if (!drawing.finish(&error)) {
    return {kFailed, error, out.warning};
  }
  // Into the output's own file: tumbler opens it before it runs the
  // thumbnailer and reads it back through that opening, so a new file
  // renamed over it would never be seen.
  if (!WriteInPlace(outPath, png.text, &error)) {
    return {kNoOutput, "cannot write " + outPath + ": " + error, out.warning};
  }
  return out;
}
#endif

} // namespace

int Thumbnail(const Options &o) {
#if !RORAR_HAVE_CAIRO
  (void)o;
  std::fprintf(stderr,
               "%s: this pictool was built without cairo and HarfBuzz and "
               "draws no thumbnails; build it with them (Debian packages "
               "libcairo2-dev libharfbuzz-dev)\n",
               gProgram);
  return kUsage;
#else
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  const std::string &in = o.args[0];
  Outcome r;
  try {
    r = MakeThumbnail(*filter, o, in, o.args[1]);
  } catch (const std::bad_alloc &) {
    r = {kFailed, "not enough memory for its thumbnail", {}};
  }
  Report(in, r);
  return r.status;
#endif
}

} // namespace pictool
