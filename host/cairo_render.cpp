#include "cairo_render.h"

#include "chart_words.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cmath>
#include <mutex>
#include <new>

#include "font_faces.h"
#include "text_geometry.h"
#include "text_shaping.h"

namespace rorar::host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Red is in the lowest byte, so 0x0000FF is pure red. The top byte is ignored.
void SetColor(cairo_t *cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

// The sides of a surface in its units, never 0.
double Side(double v) { return v > 0 ? v : 1; }

// The larger of the two sides of a `size` by `size` square on the device.
double DeviceEm(cairo_t *cr, double size) {
  double ax = size, ay = 0, bx = 0, by = size;
  cairo_user_to_device_distance(cr, &ax, &ay);
  cairo_user_to_device_distance(cr, &bx, &by);
  return std::max(std::hypot(ax, ay), std::hypot(bx, by));
}

// The largest glyph, in pixels of its em, that is drawn from cairo's glyph
// images.
constexpr double kLargestGlyphImage = 256;

// Whether a text whose em is `em` pixels on `cr` would be shown as glyph
// images larger than kLargestGlyphImage pixels. A PDF keeps its texts as
// texts.
bool RastersLargeGlyphs(cairo_t *cr, double em) {
  return cairo_surface_get_type(cairo_get_target(cr)) ==
             CAIRO_SURFACE_TYPE_IMAGE &&
         em > kLargestGlyphImage;
}

// The largest em, in device pixels, that FreeType is asked to scale a face
// to. It refuses 65536 pixels and more, and a face that it has refused once
// fails every later scaled font made from it, in this picture and the next.
// A larger text is measured and outlined at kOutlineEm and filled under the
// scale that gives it its size.
constexpr double kLargestScaledFont = 16384;
constexpr double kOutlineEm = 1024;

// The longest side of an image, in pixels, up to which its hairlines are
// drawn crisp: icons, list views and thumbnails up to the large ones.
constexpr int kLargestCrispImage = 256;

} // namespace

CairoWriter::~CairoWriter() { release(); }

// The context and the surface hold the scaled fonts of the texts drawn.
void CairoWriter::release() {
  std::unique_lock<std::mutex> lock(FontMutex(), std::defer_lock);
  if (drewText_) {
    lock.lock();
  }
  if (cr_ != nullptr) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  if (surface_ != nullptr) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
}

// Called from cairo's C code, which nothing may be thrown through.
cairo_status_t CairoWriter::Write(void *closure, const unsigned char *data,
                                  unsigned int length) {
  CairoWriter *self = static_cast<CairoWriter *>(closure);
  try {
    if (!self->refused_ &&
        self->out_.write({reinterpret_cast<const char *>(data), length})) {
      return CAIRO_STATUS_SUCCESS;
    }
  } catch (const std::bad_alloc &) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  self->refused_ = true;
  return CAIRO_STATUS_WRITE_ERROR;
}

void CairoWriter::begin(const Frame &f) {
  frame_ = f;
  double w = 1, h = 1;
  if (cr_ != nullptr) {
    // Another picture: a page of its own after the last.
    std::unique_lock<std::mutex> lock(FontMutex(), std::defer_lock);
    if (drewText_) {
      lock.lock();
    }
    cairo_show_page(cr_);
    if (!nextPage(surface_, f, &w, &h, &hairline_)) {
      error_ = "this output holds one picture";
      release();
      return;
    }
    cairo_identity_matrix(cr_);
  } else {
    surface_ = surfaceFor(f, &w, &h, &hairline_);
    if (surface_ == nullptr) {
      return;
    }
    cr_ = cairo_create(surface_);
  }
  cairo_translate(cr_, margin_, margin_);
  cairo_scale(cr_, w / Side(f.width()), h / Side(f.height()));
  if (!f.clearBackground) {
    SetColor(cr_, f.background);
    cairo_rectangle(cr_, 0, 0, f.width(), f.height());
    cairo_fill(cr_);
  }
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

void CairoWriter::shape(const Shape &s) {
  if (cr_ == nullptr) {
    return;
  }
  switch (s.kind) {
  case Shape::Line:
    line(s);
    break;
  case Shape::Polygon:
    polygon(s);
    break;
  case Shape::Text:
    text(s);
    break;
  }
}

// Strokes the current path one hairline wide in device units, whatever the
// scale.
void CairoWriter::strokeHairline(uint32_t color) {
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  SetColor(cr_, color);
  cairo_set_line_width(cr_, hairline_);
  if (crisp_) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  }
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void CairoWriter::line(const Shape &s) {
  const Frame &f = frame_;
  cairo_move_to(cr_, f.pageX(s.points[0].x), f.pageY(s.points[0].y));
  cairo_line_to(cr_, f.pageX(s.points[1].x), f.pageY(s.points[1].y));
  strokeHairline(s.pen);
}

void CairoWriter::polygon(const Shape &s) {
  const Frame &f = frame_;
  for (size_t i = 0; i < s.points.size(); i++) {
    double x = f.pageX(s.points[i].x), y = f.pageY(s.points[i].y);
    if (i == 0) {
      cairo_move_to(cr_, x, y);
    } else {
      cairo_line_to(cr_, x, y);
    }
  }
  cairo_close_path(cr_);
  cairo_set_fill_rule(cr_, s.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                     : CAIRO_FILL_RULE_WINDING);
  SetColor(cr_, s.brush);
  cairo_fill_preserve(cr_);
  strokeHairline(s.pen);
}

void CairoWriter::text(const Shape &s) {
  std::lock_guard<std::mutex> lock(FontMutex());
  FontFaces &fonts = ThreadFontFaces();
  drewText_ = true;
  TextPlacement p = PlaceText(frame_, s);
  const FontFaces::Face *face = fonts.get(s.family, s.bold, s.italic);
  if (face == nullptr || s.text.empty()) {
    return;
  }
  // The glyphs as the browsers shape them, kerned and unhinted.
  thread_local ShapedText shaped;
  thread_local std::vector<cairo_glyph_t> glyphs;
  thread_local std::vector<cairo_text_cluster_t> clusters;
  ShapeText(face->shaper, s.text, &shaped);
  const int n = static_cast<int>(shaped.glyphs.size());
  cairo_save(cr_);
  cairo_translate(cr_, p.x, p.y);
  cairo_rotate(cr_, p.turn * kPi / 180.0);
  cairo_set_font_face(cr_, face->cairo);
  SetColor(cr_, s.pen);
  double em = DeviceEm(cr_, p.em);
  if (em > kLargestScaledFont) {
    // The outline at a size FreeType takes, with no scale at all, then
    // filled at the text's own size.
    double k = kOutlineEm / p.em;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_font_size(cr_, kOutlineEm);
    cairo_new_path(cr_);
    PlaceGlyphs(shaped, kOutlineEm, -p.anchor * shaped.advance * kOutlineEm,
                p.baseline * k, &glyphs);
    cairo_glyph_path(cr_, glyphs.data(), n);
    cairo_path_t *outline = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_restore(cr_);
    cairo_scale(cr_, 1 / k, 1 / k);
    cairo_append_path(cr_, outline);
    cairo_path_destroy(outline);
    cairo_fill(cr_);
  } else {
    cairo_set_font_size(cr_, p.em);
    PlaceGlyphs(shaped, p.em, -p.anchor * shaped.advance * p.em, p.baseline,
                &glyphs);
    if (RastersLargeGlyphs(cr_, em)) {
      // cairo keeps the image of every glyph it shows, whatever its size:
      // a few hundred texts a page high would hold gigabytes. Their
      // outlines are filled instead, which costs the same whatever the
      // size.
      cairo_glyph_path(cr_, glyphs.data(), n);
      cairo_fill(cr_);
    } else if (CairoClusters(shaped, s.text.size(), &clusters)) {
      // With the characters of each glyph, which a PDF keeps for search
      // and copying.
      cairo_show_text_glyphs(cr_, s.text.data(),
                             static_cast<int>(s.text.size()), glyphs.data(), n,
                             clusters.data(), static_cast<int>(clusters.size()),
                             static_cast<cairo_text_cluster_flags_t>(0));
    } else {
      cairo_show_glyphs(cr_, glyphs.data(), n);
    }
  }
  cairo_restore(cr_);
  if (cairo_status(cr_) == CAIRO_STATUS_FREETYPE_ERROR) {
    // This picture has failed; faces made afresh keep the next one from
    // failing with it.
    fonts.clear();
  }
}

bool CairoWriter::finish(std::string *error) {
  if (surface_ == nullptr && error_.empty()) {
    begin(frame_); // a picture that never began: its frame alone
  }
  if (surface_ == nullptr) {
    *error = error_;
    return false;
  }
  cairo_status_t status = cairo_status(cr_);
  // The context and the surface let go of the fonts of the texts drawn, and
  // a PDF draws its texts again as it is finished, under the font lock; an
  // image is written out without it.
  auto fontLock = [this] {
    std::unique_lock<std::mutex> lock(FontMutex(), std::defer_lock);
    if (drewText_) {
      lock.lock();
    }
    return lock;
  };
  {
    std::unique_lock<std::mutex> lock = fontLock();
    cairo_destroy(cr_);
    cr_ = nullptr;
    if (status == CAIRO_STATUS_SUCCESS && completeUsesFonts()) {
      status = complete(surface_);
    }
  }
  if (status == CAIRO_STATUS_SUCCESS && !completeUsesFonts()) {
    status = complete(surface_);
  }
  {
    std::unique_lock<std::mutex> lock = fontLock();
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  if (status == CAIRO_STATUS_NO_MEMORY && !refused_) {
    throw std::bad_alloc();
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = refused_ ? "the output refused the bytes"
                      : std::string("cannot render: ") +
                            cairo_status_to_string(status);
    return false;
  }
  return true;
}

namespace {

// Where an image that is not written out sends its bytes: nowhere.
class NoBytes final : public ByteSink {
public:
  bool write(std::string_view) override { return false; }
};

ByteSink &Nowhere() {
  static NoBytes nowhere;
  return nowhere;
}

} // namespace

ImageWriter::ImageWriter(const Sizing &sizing)
    : ImageWriter(Nowhere(), sizing) {}

ImageWriter::~ImageWriter() {
  if (image_ != nullptr) {
    cairo_surface_destroy(image_);
  }
}

cairo_surface_t *ImageWriter::take() {
  cairo_surface_t *image = image_;
  image_ = nullptr;
  return image;
}

cairo_surface_t *ImageWriter::surfaceFor(const Frame &frame, double *w,
                                         double *h, double *hairline) {
  PixelSize px = PixelsOf(frame, sizing_);
  if (px.width > kMaxPngSide || px.height > kMaxPngSide) {
    error_ = "the image would be too large";
    return nullptr;
  }
  *w = px.width;
  *h = px.height;
  *hairline = 1.0;
  crisp_ = std::max(px.width, px.height) <= kLargestCrispImage;
  return cairo_image_surface_create(frame.clearBackground ? CAIRO_FORMAT_ARGB32
                                                          : CAIRO_FORMAT_RGB24,
                                    px.width, px.height);
}

cairo_status_t ImageWriter::complete(cairo_surface_t *surface) {
  cairo_surface_flush(surface);
  image_ = cairo_surface_reference(surface);
  return cairo_surface_status(surface);
}

cairo_status_t PngWriter::complete(cairo_surface_t *surface) {
  return cairo_surface_write_to_png_stream(surface, &Write, this);
}

namespace {

// A PDF page's size in points for `frame`, and its hairline.
void PageSize(const Frame &frame, double *w, double *h, double *hairline) {
  *w = Side(frame.inchesWide() * 72);
  *h = Side(frame.inchesHigh() * 72);
  *hairline = 0.75;
}

} // namespace

cairo_surface_t *PdfWriter::surfaceFor(const Frame &frame, double *w, double *h,
                                       double *hairline) {
  PageSize(frame, w, h, hairline);
  cairo_surface_t *surface =
      cairo_pdf_surface_create_for_stream(&Write, this, *w, *h);
  // cairo stamps the current time unless told otherwise; a date it cannot
  // read (the empty one) leaves the document without one.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                 created_.c_str());
  return surface;
}

void PdfWriter::begin(const Frame &frame) {
  if (paged_) {
    takeChart();
  }
  paged_ = true;
  chart_.begin(frame);
  CairoWriter::begin(frame);
}

// A PDF of several charts is titled by each one's title, " / " between
// them, and its subject tells each in turn.
void PdfWriter::takeChart() {
  if (std::optional<ChartData> c = chart_.chart(nullptr)) {
    std::string title = TitleLine(*c);
    if (!title.empty()) {
      title_ += (title_.empty() ? "" : " / ") + title;
    }
    subject_ += (subject_.empty() ? "" : " ") + DescribeChart(*c);
  }
}

void PdfWriter::shape(const Shape &shape) {
  chart_.shape(shape);
  CairoWriter::shape(shape);
}

bool PdfWriter::nextPage(cairo_surface_t *surface, const Frame &frame,
                         double *w, double *h, double *hairline) {
  PageSize(frame, w, h, hairline);
  cairo_pdf_surface_set_size(surface, *w, *h);
  return true;
}

cairo_status_t PdfWriter::complete(cairo_surface_t *surface) {
  takeChart();
  if (!title_.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   title_.c_str());
  }
  if (!subject_.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT,
                                   subject_.c_str());
  }
  cairo_surface_finish(surface);
  return cairo_surface_status(surface);
}

namespace {

// Draws a kept picture with `writer`; false with `error` set when it fails.
bool DrawKept(const Picture &p, CairoWriter &writer, std::string *error) {
  writer.begin(p.frame);
  for (const Shape &s : p.shapes) {
    writer.shape(s);
  }
  return writer.finish(error);
}

} // namespace

std::string PngOf(const Picture &p, int w, int h, std::string *error) {
  StringSink out;
  PngWriter png(out, Sizing::Exactly(w, h));
  return DrawKept(p, png, error) ? std::move(out.text) : std::string();
}

std::string PdfOf(const Picture &p, const std::string &created,
                  std::string *error) {
  StringSink out;
  PdfWriter pdf(out, created);
  return DrawKept(p, pdf, error) ? std::move(out.text) : std::string();
}

} // namespace rorar::host
