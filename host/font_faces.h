// font_faces.h - the cairo font faces of one rendering. A text names its
// font as a CSS family list, the same list that the SVG gives a browser:
// concrete families first, a generic one last. Each face is made through
// fontconfig with every family of the list, so that cairo draws the first
// one installed, as the browser does, and not whatever cairo's own choice
// for the first name alone would be.
//
// One object per thread, kept from one rendering to the next: a face is
// matched to a font once, and cairo's caches of the font's glyphs go on
// serving the next picture. Its faces are no other thread's.
//
// Faces of its own are not enough for a thread: cairo (1.16) keeps one map
// of scaled fonts for the whole process, with the fonts of every thread in
// it, and takes the lock of that map and the lock of a scaled font in
// either order. Two threads drawing texts at once deadlock there, or trip
// its assertion on a frozen glyph cache. Every cairo call that makes, uses
// or lets go of a scaled font or a face is made holding FontMutex().
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <cairo.h>
#include <hb.h>

#include "text_geometry.h"

namespace rorar::host {

class FontFaces {
public:
  FontFaces() = default;
  ~FontFaces(); // takes FontMutex() itself
  FontFaces(const FontFaces &) = delete;
  FontFaces &operator=(const FontFaces &) = delete;

  // A font as cairo draws it and as HarfBuzz shapes it, the same file.
  struct Face {
    cairo_font_face_t *cairo;
    hb_font_t *shaper; // at its own scale: one unit of the font's em
  };
  // The face for the family list in the weight and slant, owned by this
  // object; null when none can be made. Where other threads draw, called
  // holding FontMutex().
  const Face *get(const std::string &families, bool bold, bool italic);
  // Lets go of every face, so that the next get() makes a new one. Called
  // holding FontMutex() where other threads draw.
  void clear();

private:
  std::map<std::tuple<std::string, bool, bool>, Face> faces_;
};

// The lock of cairo's font work in this process.
std::mutex &FontMutex();

} // namespace rorar::host
