#include "convert.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#if RORAR_HAVE_CAIRO
#include "cairo_render.h"
#include "text_shaping.h"
#endif
#include "commands.h"
#include "guard.h"
#include "output.h"
#include "picture.h"
#include "svg.h"

namespace pictool {

using namespace rorar::host;

namespace {

// The standard output by its name in messages, else the path.
std::string OutputName(const std::string &path) {
  return path == "-" ? "the standard output" : path;
}

// The output file of one conversion, opened when the first piece comes:
// an input that cannot be read leaves nothing behind and is told as such.
class LazyOutput final : public ByteSink {
public:
  explicit LazyOutput(const std::string &path) : path_(path) {}
  bool write(std::string_view bytes) override {
    if (!opened_) {
      opened_ = true;
      if (!file_.open(path_, &error_)) {
        return false;
      }
    }
    if (!error_.empty()) {
      return false;
    }
    if (!file_.write(bytes)) {
      error_ = file_.error();
      return false;
    }
    return true;
  }
  // Why the output could not be written; empty if nothing went wrong.
  const std::string &error() const { return error_; }
  bool commit(std::string *error) {
    if (!opened_ && !write({})) {
      *error = error_;
      return false;
    }
    return file_.commit(error);
  }

private:
  const std::string &path_;
  OutputFile file_;
  bool opened_ = false;
  std::string error_;
};

#if RORAR_HAVE_CAIRO
// An SVG whose texts are the outlines of their glyphs (--text-to-path).
class OutlinedSvgWriter final : public DocumentWriter {
public:
  explicit OutlinedSvgWriter(ByteSink &out, const Options &o)
      : svg_(out, &outliner_) {
    svg_.setSize(o.svgSize, o.sizing);
  }
  void begin(const Frame &frame) override { svg_.begin(frame); }
  void shape(const Shape &shape) override { svg_.shape(shape); }
  bool finish(std::string *error) override { return svg_.finish(error); }

private:
  GlyphOutliner outliner_; // made before the writer that uses it
  SvgWriter svg_;
};
#endif

std::unique_ptr<DocumentWriter> WriterFor(Format format, const Options &o,
                                          ByteSink &file) {
  switch (format) {
  case Format::Svg:
#if RORAR_HAVE_CAIRO
    if (o.textToPath) {
      return std::make_unique<OutlinedSvgWriter>(file, o);
    }
#endif
    {
      auto svg = std::make_unique<SvgWriter>(file);
      svg->setSize(o.svgSize, o.sizing);
      return svg;
    }
#if RORAR_HAVE_CAIRO
  case Format::Png:
    return std::make_unique<PngWriter>(file, o.sizing);
  default:
    return std::make_unique<PdfWriter>(file, o.pdfCreated);
#else
  default:
    // Refused by CanWrite before any file is read.
    (void)o;
    return std::make_unique<SvgWriter>(file);
#endif
  }
}

// A writer whose page is painted as --background says, in place of the
// chart's own background colour.
class Repainted final : public DocumentWriter {
public:
  Repainted(std::unique_ptr<DocumentWriter> writer, const Options &o)
      : writer_(std::move(writer)), o_(o) {}
  void begin(const Frame &frame) override {
    Frame f = frame;
    f.clearBackground = o_.background.none;
    f.background = o_.background.none ? f.background : o_.background.color;
    writer_->begin(f);
  }
  void shape(const Shape &shape) override { writer_->shape(shape); }
  bool finish(std::string *error) override { return writer_->finish(error); }

private:
  std::unique_ptr<DocumentWriter> writer_;
  const Options &o_;
};

std::unique_ptr<DocumentWriter>
PaintedWriterFor(Format format, const Options &o, ByteSink &file) {
  std::unique_ptr<DocumentWriter> writer = WriterFor(format, o, file);
  if (o.background.given) {
    return std::make_unique<Repainted>(std::move(writer), o);
  }
  return writer;
}

// The inputs' pictures into one output, a page each (only a PDF holds
// more than one), as ConvertInto says; memory running out throws
// std::bad_alloc.
Outcome ConvertOrThrow(const LoadedFilter &filter, const Options &o,
                       const std::vector<std::string> &inputs,
                       const std::string &outPath, Format format, size_t *at) {
  for (*at = 0; *at < inputs.size(); ++*at) {
    if (Outcome guarded = GuardOutput(o, inputs[*at], outPath);
        guarded.status != kOk) {
      return guarded;
    }
  }
  LazyOutput file(outPath);
  std::string error;
  // Each shape goes into the output as soon as the filter has made it.
  std::unique_ptr<DocumentWriter> writer = PaintedWriterFor(format, o, file);
  Outcome out;
  for (*at = 0; *at < inputs.size(); ++*at) {
    if (*at > 0 && !out.warning.empty()) {
      Report(inputs[*at - 1], {kOk, {}, out.warning});
    }
    PictureMaker maker(*writer, o.decoder());
    ReadRequest request;
    request.observe = maker.observer();
    out = OutcomeOf(ReadInput(filter, o, inputs[*at], std::move(request)));
    if (out.status != kOk) {
      return out;
    }
    maker.finish();
  }
  *at = inputs.size() - 1;
  bool written = writer->finish(&error);
  if (!file.error().empty()) {
    return {kNoOutput,
            "cannot write " + OutputName(outPath) + ": " + file.error(),
            out.warning};
  }
  if (!written) {
    return {kFailed, error, out.warning};
  }
  if (!file.commit(&error)) {
    return {kNoOutput, "cannot write " + OutputName(outPath) + ": " + error,
            out.warning};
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
               "%s: this pictool was built without cairo and HarfBuzz and "
               "writes no %s; build it with them (Debian packages "
               "libcairo2-dev libharfbuzz-dev) for PNG and PDF\n",
               gProgram, format == Format::Png ? "PNG" : "PDF");
  return false;
}

} // namespace

Outcome ConvertInto(const LoadedFilter &filter, const Options &o,
                    const std::vector<std::string> &inputs,
                    const std::string &outPath, Format format, size_t *at) {
  // A picture can need more memory than there is; that fails this output
  // alone, and a batch goes on with the next.
  try {
    return ConvertOrThrow(filter, o, inputs, outPath, format, at);
  } catch (const std::bad_alloc &) {
    return {kFailed, "not enough memory to convert it", {}};
  }
}

Outcome ConvertOne(const LoadedFilter &filter, const Options &o,
                   const std::string &inPath, const std::string &outPath,
                   Format format) {
  size_t at = 0;
  return ConvertInto(filter, o, {inPath}, outPath, format, &at);
}

int Convert(const Options &o) {
  if (!CanWrite(o.format.value_or(Format::Svg))) {
    return kUsage;
  }
  if (o.textToPath && !RORAR_HAVE_CAIRO) {
    std::fprintf(stderr,
                 "%s: this pictool was built without cairo and HarfBuzz and "
                 "cannot outline texts (--text-to-path); build it with them "
                 "(Debian packages libcairo2-dev libharfbuzz-dev)\n",
                 gProgram);
    return kUsage;
  }
  std::unique_ptr<LoadedFilter> filter = Load(o);
  if (!filter) {
    return kFailed;
  }
  if (o.outDirGiven) {
    return ConvertMany(*filter, o);
  }
  size_t at = 0;
  Outcome r = ConvertInto(*filter, o, o.args, o.output, *o.format, &at);
  Report(o.args[at < o.args.size() ? at : 0], r);
  return r.status;
}

} // namespace pictool
