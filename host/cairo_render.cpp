#include "cairo_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <new>

#include "font_faces.h"

namespace rorar::host {

namespace {

constexpr double kPi = 3.14159265358979323846;

void SetColor(cairo_t *cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

// Strokes the current path one `hairline` wide in device units, whatever
// the scale.
void StrokeHairline(cairo_t *cr, uint32_t color, double hairline) {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  SetColor(cr, color);
  cairo_set_line_width(cr, hairline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void DrawText(cairo_t *cr, const Frame &f, const Shape &s, FontFaces *fonts) {
  const char *utf8 = s.text.c_str();
  cairo_save(cr);
  cairo_translate(cr, f.pageX(s.at.x), f.pageY(s.at.y));
  double turn = (f.yUp() ? -s.angle : s.angle) * kPi / 180.0;
  cairo_rotate(cr, turn);
  if (cairo_font_face_t *face = fonts->get(s.family, s.bold, s.italic)) {
    cairo_set_font_face(cr, face);
  }
  cairo_set_font_size(cr, s.size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr, utf8, &te);
  double dx = s.halign == HAlign::Right    ? -te.x_advance
              : s.halign == HAlign::Centre ? -te.x_advance / 2
                                           : 0;
  double dy = s.valign == VAlign::Top ? fe.ascent : 0;
  cairo_move_to(cr, dx, dy);
  SetColor(cr, s.pen);
  cairo_show_text(cr, utf8);
  cairo_restore(cr);
}

// Draws the picture's frame over a surface `w` by `h` units wide and high.
void Draw(cairo_t *cr, const Picture &p, double w, double h, double hairline) {
  const Frame &f = p.frame;
  cairo_scale(cr, w / (f.width() > 0 ? f.width() : 1),
              h / (f.height() > 0 ? f.height() : 1));
  SetColor(cr, f.background);
  cairo_rectangle(cr, 0, 0, f.width(), f.height());
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  // The faces of this thread, matched once for every picture it draws.
  thread_local FontFaces fonts;
  for (const Shape &s : p.shapes) {
    switch (s.kind) {
    case Shape::Line:
      cairo_move_to(cr, f.pageX(s.points[0].x), f.pageY(s.points[0].y));
      cairo_line_to(cr, f.pageX(s.points[1].x), f.pageY(s.points[1].y));
      StrokeHairline(cr, s.pen, hairline);
      break;
    case Shape::Polygon:
      for (size_t i = 0; i < s.points.size(); i++) {
        double x = f.pageX(s.points[i].x), y = f.pageY(s.points[i].y);
        if (i == 0) {
          cairo_move_to(cr, x, y);
        } else {
          cairo_line_to(cr, x, y);
        }
      }
      cairo_close_path(cr);
      cairo_set_fill_rule(cr, s.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                        : CAIRO_FILL_RULE_WINDING);
      SetColor(cr, s.brush);
      cairo_fill_preserve(cr);
      StrokeHairline(cr, s.pen, hairline);
      break;
    case Shape::Text:
      DrawText(cr, f, s, &fonts);
      break;
    }
  }
}

// Called from cairo's C code, which nothing may be thrown through.
cairo_status_t Append(void *closure, const unsigned char *data,
                      unsigned int length) {
  try {
    static_cast<std::string *>(closure)->append(
        reinterpret_cast<const char *>(data), length);
  } catch (const std::bad_alloc &) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

} // namespace

void PngSize(const Frame &f, double dpi, int width, int *w, int *h) {
  double fw = f.width() > 0 ? f.width() : 1;
  double fh = f.height() > 0 ? f.height() : 1;
  if (width > 0) {
    *w = width;
    *h = static_cast<int>(std::lround(width * fh / fw));
  } else {
    *w = static_cast<int>(std::lround(f.inchesWide() * dpi));
    *h = static_cast<int>(std::lround(f.inchesHigh() * dpi));
  }
  *w = *w < 1 ? 1 : *w;
  *h = *h < 1 ? 1 : *h;
}

std::string PngOf(const Picture &p, int w, int h, std::string *error) {
  cairo_surface_t *surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t *cr = cairo_create(surface);
  Draw(cr, p, w, h, 1.0);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  std::string out;
  if (status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_write_to_png_stream(surface, &Append, &out);
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(status);
    return {};
  }
  return out;
}

std::string PdfOf(const Picture &p, const std::string &created,
                  std::string *error) {
  std::string out;
  double wpt = p.frame.inchesWide() * 72, hpt = p.frame.inchesHigh() * 72;
  cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(
      &Append, &out, wpt > 0 ? wpt : 1, hpt > 0 ? hpt : 1);
  // cairo stamps the current time unless told otherwise; a date it cannot
  // read (the empty one) leaves the document without one.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                 created.c_str());
  cairo_t *cr = cairo_create(surface);
  Draw(cr, p, wpt, hpt, 0.75);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_status(surface);
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo_status_to_string(status);
    return {};
  }
  return out;
}

} // namespace rorar::host
