// cairo_render.h - a picture drawn with cairo, as PNG or PDF. The shapes are
// drawn onto the surface as they come: a PNG takes the memory of its pixels
// whatever the picture; a PDF goes out as cairo writes it.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <utility>

#include "byte_sink.h"
#include "chart_collector.h"
#include "picture.h"
#include "sizing.h"

namespace rorar::host {

// Draws each shape as it comes onto a surface made when the frame arrives.
class CairoWriter : public DocumentWriter {
public:
  ~CairoWriter() override;
  CairoWriter(const CairoWriter &) = delete;
  CairoWriter &operator=(const CairoWriter &) = delete;

  void begin(const Frame &frame) override;
  void shape(const Shape &shape) override;
  // Memory running out while drawing or writing throws std::bad_alloc, as
  // anywhere else on the host side.
  bool finish(std::string *error) override;

protected:
  explicit CairoWriter(ByteSink &out) : out_(out) {}
  // The surface for `frame`, `*w` by `*h` units with a hairline of
  // `*hairline` of them; null with `error_` set when there is none.
  virtual cairo_surface_t *surfaceFor(const Frame &frame, double *w, double *h,
                                      double *hairline) = 0;
  // Readies `surface` for the next picture, one more page of `*w` by `*h`
  // units for `frame`; false where the output holds one picture alone.
  virtual bool nextPage(cairo_surface_t *surface, const Frame &frame, double *w,
                        double *h, double *hairline) {
    (void)surface, (void)frame, (void)w, (void)h, (void)hairline;
    return false;
  }
  // Writes the drawn surface out (a PNG) or ends it (a PDF).
  virtual cairo_status_t complete(cairo_surface_t *surface) = 0;
  // Whether complete() uses the fonts (a PDF draws its texts again), and so
  // holds the font lock; an image's pixels are written out without it, so
  // that threads compress their PNGs at once.
  virtual bool completeUsesFonts() const { return true; }
  // cairo's write function for the sink.
  static cairo_status_t Write(void *closure, const unsigned char *data,
                              unsigned int length);

  ByteSink &out_;
  bool refused_ = false; // the sink refused a piece
  // Hairlines drawn crisp: without antialiasing and with square ends, so
  // that every line, however short, covers at least one whole device pixel
  // in its own colour. Set by surfaceFor for small images, where a line
  // chart's short strokes would otherwise leave a faint trace or none.
  bool crisp_ = false;
  std::string error_;
  // Device units of surface around the page on every side, which a
  // surface may leave for checks of what a picture draws outside its page.
  double margin_ = 0;

private:
  void line(const Shape &s);
  void polygon(const Shape &s);
  void text(const Shape &s);
  void strokeHairline(uint32_t color);
  void release();

  Frame frame_;
  double hairline_ = 1;
  cairo_surface_t *surface_ = nullptr;
  cairo_t *cr_ = nullptr;
  bool drewText_ = false; // cairo holds scaled fonts of this drawing
};

// An image in memory of the pixels that PixelsOf gives the frame under
// `sizing`; the hairline is one pixel. A side above kMaxPngSide fails.
// After finish(), take() hands over the drawn surface (CAIRO_FORMAT_RGB24,
// or ARGB32 for a frame with a clear background) to a program that takes
// its pixels.
class ImageWriter : public CairoWriter {
public:
  explicit ImageWriter(const Sizing &sizing);
  ~ImageWriter() override;
  // The drawn image, the caller's to destroy; null before finish().
  cairo_surface_t *take();

protected:
  ImageWriter(ByteSink &out, const Sizing &sizing)
      : CairoWriter(out), sizing_(sizing) {}
  cairo_status_t complete(cairo_surface_t *surface) override;
  bool completeUsesFonts() const override { return false; }

private:
  cairo_surface_t *surfaceFor(const Frame &frame, double *w, double *h,
                              double *hairline) override;
  Sizing sizing_;
  cairo_surface_t *image_ = nullptr;
};

// The image of ImageWriter written out as a PNG.
class PngWriter final : public ImageWriter {
public:
  PngWriter(ByteSink &out, const Sizing &sizing) : ImageWriter(out, sizing) {}

private:
  cairo_status_t complete(cairo_surface_t *surface) override;
};

// A PDF, one page of the picture's physical size, and after it a page of
// each further picture begun; the hairline is 0.75 point, one pixel at 96
// dpi. The document carries `created` as its creation
// date: an ISO 8601 UTC time such as "2020-01-02T03:04:05Z", or none when it
// is empty, so that the same picture always gives the same bytes. A chart's
// title is the document's title, and its description in words
// (chart_words.h) its subject.
class PdfWriter final : public CairoWriter {
public:
  PdfWriter(ByteSink &out, std::string created)
      : CairoWriter(out), created_(std::move(created)) {}
  void begin(const Frame &frame) override;
  void shape(const Shape &shape) override;

private:
  cairo_surface_t *surfaceFor(const Frame &frame, double *w, double *h,
                              double *hairline) override;
  bool nextPage(cairo_surface_t *surface, const Frame &frame, double *w,
                double *h, double *hairline) override;
  cairo_status_t complete(cairo_surface_t *surface) override;
  // The chart of the page drawn so far, if it is one, into the document's
  // title and subject.
  void takeChart();
  std::string created_;
  ChartCollector chart_;
  bool paged_ = false; // a page has begun
  std::string title_, subject_;
};

// PNG bytes of a kept picture, `w` by `h` pixels. Empty, with the reason in
// `error`, when cairo fails; memory running out throws std::bad_alloc.
std::string PngOf(const Picture &picture, int w, int h, std::string *error);

// PDF bytes of a kept picture, as PdfWriter writes them.
std::string PdfOf(const Picture &picture, const std::string &created,
                  std::string *error);

} // namespace rorar::host
