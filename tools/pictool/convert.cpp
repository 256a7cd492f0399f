#include "convert.h"

#include <cstdio>
#include <new>

#if RORAR_HAVE_CAIRO
#include "cairo_render.h"
#endif
#include "commands.h"
#include "output.h"
#include "picture.h"
#include "svg.h"

namespace pictool {

using namespace rorar::host;

namespace {

// ConvertOne, but memory running out throws std::bad_alloc.
Outcome Converted(const LoadedFilter &filter, const Options &o,
                  const std::string &inPath, const std::string &outPath,
                  Format format) {
  Outcome out;
  if (outPath != "-" && IsSameFile(inPath, outPath)) {
    return {kNoOutput,
            outPath + " is the input itself; it is not written over",
            {}};
  }
  Input in;
  // The picture is drawn as the filter calls, with no list of its calls.
  PictureMaker maker(o.decoder());
  auto draw = [&maker](int routine, int32_t code, const uint8_t *bytes,
                       size_t size) { maker.add(routine, code, bytes, size); };
  std::string error;
  if (int status = ReadInput(filter, o, inPath, draw, &in, &error);
      status != kOk) {
    return {status, error, {}};
  }
  if (in.ending.early()) {
    out.warning = EarlyEndingWarning(in.ending);
  }
  Picture picture = maker.take();
  std::string bytes;
  if (format == Format::Svg) {
    bytes = SvgOf(picture);
  } else if (format == Format::Png) {
#if RORAR_HAVE_CAIRO
    int w = 0, h = 0;
    PngSize(picture.frame, o.dpi, o.width, &w, &h);
    if (w > 32767 || h > 32767) {
      return {kFailed, "the image would be too large", out.warning};
    }
    bytes = PngOf(picture, w, h, &error);
#endif
  } else {
#if RORAR_HAVE_CAIRO
    bytes = PdfOf(picture, o.pdfCreated, &error);
#endif
  }
  if (bytes.empty()) {
    return {kFailed, "cannot render: " + error, out.warning};
  }
  if (outPath == "-") {
    if (!WriteStdout(bytes)) {
      return {kNoOutput, "cannot write the standard output", out.warning};
    }
  } else if (!WriteAtomically(outPath, bytes, &error)) {
    return {kNoOutput, "cannot write " + outPath + ": " + error, out.warning};
  }
  return out;
}

// Without cairo this pictool writes SVG alone: asked for PNG or PDF it
// names what brings them, before any file is read.
bool CanWrite(Format format) {
  if (RORAR_HAVE_CAIRO || format == Format::Svg) {
    return true;
  }
  std::fprintf(stderr,
               "%s: this pictool was built without cairo and writes no %s; "
               "build it with cairo (Debian package libcairo2-dev) for PNG "
               "and PDF\n",
               gProgram, format == Format::Png ? "PNG" : "PDF");
  return false;
}

} // namespace

Outcome ConvertOne(const LoadedFilter &filter, const Options &o,
                   const std::string &inPath, const std::string &outPath,
                   Format format) {
  // A picture can need more memory than there is; that fails this file
  // alone, and a batch goes on with the next.
  try {
    return Converted(filter, o, inPath, outPath, format);
  } catch (const std::bad_alloc &) {
    return {kFailed, "not enough memory to convert it", {}};
  }
}

int Convert(const Options &o) {
  if (!CanWrite(o.format.value_or(Format::Svg))) {
    return kUsage;
  }
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  if (o.outDirGiven) {
    return ConvertMany(*filter, o);
  }
  const std::string &in = o.args[0];
  Outcome r = ConvertOne(*filter, o, in, o.args[1], *o.format);
  Report(in, r);
  return r.status;
}

} // namespace pictool
