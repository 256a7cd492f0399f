// text_shaping.h - a text's glyphs as HarfBuzz shapes them with the font's
// own tables, kerning included and no hinting, as the browsers shape the
// SVG's texts; and their outlines as an SVG path. Used by the cairo writers
// and by the SVG writer's --text-to-path outliner, so that both draw the
// same glyphs at the same places.
#pragma once

#include <cairo.h>
#include <hb.h>
#include <string>
#include <vector>

#include "font_faces.h"
#include "svg.h"

namespace rorar::host {

// The glyphs of a text, positioned in ems from the start of its baseline.
struct ShapedText {
  std::vector<cairo_glyph_t> glyphs;
  // For each glyph, the byte offset in the text of the characters it
  // shows, in the order of the glyphs.
  std::vector<uint32_t> clusters;
  double advance = 0; // in ems
};

// The clusters of `shaped` as cairo takes them, so that a PDF keeps the
// characters of each glyph; false when they do not run forwards through
// `bytes` bytes of text.
bool CairoClusters(const ShapedText &shaped, size_t bytes,
                   std::vector<cairo_text_cluster_t> *out);

// Shapes UTF-8 `text` with `font` (at its own scale) into `out`.
void ShapeText(hb_font_t *font, const std::string &text, ShapedText *out);

// The glyphs of `shaped` at `em` units to the em, the text's start at
// (x, y), into `out`.
void PlaceGlyphs(const ShapedText &shaped, double em, double x, double y,
                 std::vector<cairo_glyph_t> *out);

// Texts as the outlines of the glyphs that the PNG draws, in the fonts of
// the thread's FontFaces (see font_faces.h for the lock it takes).
class GlyphOutliner final : public TextOutliner {
public:
  GlyphOutliner();
  ~GlyphOutliner() override;
  GlyphOutliner(const GlyphOutliner &) = delete;
  GlyphOutliner &operator=(const GlyphOutliner &) = delete;
  std::string outline(const Shape &text,
                      const TextPlacement &placement) override;

private:
  cairo_surface_t *surface_;
  cairo_t *cr_;
  ShapedText shaped_;
  std::vector<cairo_glyph_t> placed_;
};

// The faces of the calling thread, kept from one picture to the next.
FontFaces &ThreadFontFaces();

} // namespace rorar::host
