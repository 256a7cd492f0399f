/*
 * Turns a text into placed glyphs and then into the data of an SVG path. ShapeText leaves
 * positions in ems, so one shaping serves any size; PlaceGlyphs multiplies them by the font size
 * and adds the starting point, and CairoClusters ties glyphs back to bytes of the text.
 * GlyphOutliner::outline shapes and places a text on a reused cairo context, then writes out the
 * path. The shaping buffer and the font faces belong to the calling thread, while FontMutex guards
 * the outlining.
 */
#include "text_shaping.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace rorar::host {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The largest em, in device units, that FreeType is asked to outline at;
// a larger text is outlined at kOutlineEm and scaled.
constexpr double kLargestOutlineEm = 16384;
constexpr double kOutlineEm = 1024;

// A path's coordinate, to a tenth of a frame unit.
void PutNumber(std::string *out, double v) {
  // Rounding comes first so that a tiny negative is written as zero without a sign: -0.04 gives
  // "0". A whole number then loses its ".0": 12.04 gives "12", 12.06 gives "12.1".
  double r = std::round(v * 10) / 10;
  char s[32];
  int n = std::snprintf(s, sizeof s, "%.1f", r == 0 ? 0.0 : r);
  if (n >= 2 && s[n - 1] == '0' && s[n - 2] == '.') {
    n -= 2;
  }
  out->append(s, static_cast<size_t>(n));
}

// A thread's HarfBuzz buffer, reused for every text it shapes and freed
// when the thread ends (a batch's workers end before the program does).
class ThreadBuffer {
public:
  ThreadBuffer() : buffer_(hb_buffer_create()) {}
  ~ThreadBuffer() { hb_buffer_destroy(buffer_); }
  ThreadBuffer(const ThreadBuffer &) = delete;
  ThreadBuffer &operator=(const ThreadBuffer &) = delete;
  hb_buffer_t *get() const { return buffer_; }

private:
  hb_buffer_t *buffer_;
};

} // namespace

void ShapeText(hb_font_t *font, const std::string &text, ShapedText *out) {
  out->glyphs.clear();
  out->clusters.clear();
  out->advance = 0;
  thread_local ThreadBuffer held;
  hb_buffer_t *buffer = held.get();
  // The previous text and its guessed script and direction must go before new bytes are added.
  hb_buffer_reset(buffer);
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  int xScale = 1, yScale = 1;
  hb_font_get_scale(font, &xScale, &yScale);
  // HarfBuzz positions are in units of the font's scale: at a scale of 2048 an advance of 1024
  // becomes 0.5 em. A zero scale gives zero positions instead of a division by zero.
  double perEmX = xScale != 0 ? 1.0 / xScale : 0;
  double perEmY = yScale != 0 ? 1.0 / yScale : 0;
  unsigned n = 0;
  const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &n);
  out->glyphs.reserve(n);
  out->clusters.reserve(n);
  double x = 0, y = 0;
  for (unsigned i = 0; i < n; i++) {
    cairo_glyph_t g;
    g.index = info[i].codepoint;
    g.x = x + pos[i].x_offset * perEmX;
    // HarfBuzz counts Y upwards and cairo downwards, hence the sign. Offsets move this glyph
    // alone; the advances carry over to the next.
    g.y = -(y + pos[i].y_offset * perEmY);
    out->glyphs.push_back(g);
    out->clusters.push_back(info[i].cluster);
    x += pos[i].x_advance * perEmX;
    y += pos[i].y_advance * perEmY;
  }
  out->advance = x;
}

bool CairoClusters(const ShapedText &shaped, size_t bytes,
                   std::vector<cairo_text_cluster_t> *out) {
  out->clear();
  const std::vector<uint32_t> &c = shaped.clusters;
  for (size_t i = 0; i < c.size();) {
    size_t j = i;
    while (j < c.size() && c[j] == c[i]) {
      j++;
    }
    // Glyphs with the same cluster value share the bytes up to the next value, or to the text's
    // end. For 3 bytes and clusters 0, 0, 2 the result is 2 bytes with 2 glyphs, then 1 byte with
    // 1 glyph. Falling values, as in right-to-left text, give false, and `out` may then hold the
    // clusters found so far.
    size_t end = j < c.size() ? c[j] : bytes;
    if (end <= c[i] || end > bytes || (i == 0 && c[0] != 0)) {
      return false;
    }
    out->push_back({static_cast<int>(end - c[i]), static_cast<int>(j - i)});
    i = j;
  }
  return true;
}

void PlaceGlyphs(const ShapedText &shaped, double em, double x, double y,
                 std::vector<cairo_glyph_t> *out) {
  out->assign(shaped.glyphs.begin(), shaped.glyphs.end());
  for (cairo_glyph_t &g : *out) {
    g.x = x + g.x * em;
    g.y = y + g.y * em;
  }
}

FontFaces &ThreadFontFaces() {
  // cairo shares a scaled font between all who draw with the same face,
  // and its glyph caches are not safe to share between threads.
  thread_local FontFaces fonts;
  return fonts;
}

GlyphOutliner::GlyphOutliner()
    : surface_(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr)),
      cr_(cairo_create(surface_)) {
  // The outlines as the font draws them, at every size alike.
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

GlyphOutliner::~GlyphOutliner() {
  std::lock_guard<std::mutex> lock(FontMutex());
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::string GlyphOutliner::outline(const Shape &s, const TextPlacement &p) {
  std::string d;
  if (s.text.empty() || !(p.em > 0)) {
    return d;
  }
  // The mutex is not recursive, so the caller must not hold it already.
  std::lock_guard<std::mutex> lock(FontMutex());
  const FontFaces::Face *face =
      ThreadFontFaces().get(s.family, s.bold, s.italic);
  if (face == nullptr) {
    return d;
  }
  ShapeText(face->shaper, s.text, &shaped_);
  double em = p.em, scale = 1;
  // An em of 32768 becomes 1024 with a scale of 32. The baseline is divided by that scale below
  // because the matrix multiplies it back.
  if (em > kLargestOutlineEm) {
    scale = em / kOutlineEm;
    em = kOutlineEm;
  }
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  // The last transform acts first: glyphs are scaled, turned about the origin and then moved, so
  // the turn is about the reference point.
  cairo_translate(cr_, p.x, p.y);
  cairo_rotate(cr_, p.turn * kPi / 180.0);
  cairo_scale(cr_, scale, scale);
  cairo_set_font_face(cr_, face->cairo);
  cairo_set_font_size(cr_, em);
  PlaceGlyphs(shaped_, em, -p.anchor * shaped_.advance * em, p.baseline / scale,
              &placed_);
  cairo_glyph_path(cr_, placed_.data(), static_cast<int>(placed_.size()));
  // The path in page units.
  cairo_identity_matrix(cr_);
  cairo_path_t *path = cairo_copy_path(cr_);
  cairo_new_path(cr_);
  if (path->status == CAIRO_STATUS_SUCCESS) {
    d.reserve(static_cast<size_t>(path->num_data) * 8);
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t *e = &path->data[i];
      int points = 0;
      switch (e->header.type) {
      case CAIRO_PATH_MOVE_TO:
        d += 'M';
        points = 1;
        break;
      case CAIRO_PATH_LINE_TO:
        d += 'L';
        points = 1;
        break;
      case CAIRO_PATH_CURVE_TO:
        d += 'C';
        points = 3;
        break;
      case CAIRO_PATH_CLOSE_PATH:
        d += 'Z';
        break;
      }
      for (int k = 1; k <= points; k++) {
        PutNumber(&d, e[k].point.x);
        d += ' ';
        PutNumber(&d, e[k].point.y);
        d += k < points ? " " : "";
      }
    }
  }
  cairo_path_destroy(path);
  return d;
}

} // namespace rorar::host
