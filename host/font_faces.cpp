/*
 * Finds and caches the font for a family list, weight and slant, as a pair of cairo face and
 * HarfBuzz font made from one fontconfig match. The cache owns both halves until clear() or the
 * destructor releases them.
 */
#include "font_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <hb-ot.h>

#include "text_geometry.h"

namespace rorar::host {

std::mutex &FontMutex() {
  static std::mutex work;
  return work;
}

FontFaces::~FontFaces() {
  // Locks here because clear() does not: its callers may already hold this mutex, which cannot be
  // locked twice by one thread.
  std::lock_guard<std::mutex> lock(FontMutex());
  clear();
}

void FontFaces::clear() {
  for (auto &entry : faces_) {
    cairo_font_face_destroy(entry.second.cairo);
    hb_font_destroy(entry.second.shaper);
  }
  faces_.clear();
}

const FontFaces::Face *FontFaces::get(const std::string &families, bool bold,
                                      bool italic) {
  // The key is the list as spelled, so the same families in another order make a separate entry.
  auto key = std::make_tuple(families, bold, italic);
  auto found = faces_.find(key);
  if (found != faces_.end()) {
    return &found->second;
  }
  FcPattern *pattern = FcPatternCreate();
  if (pattern == nullptr) {
    return nullptr;
  }
  for (const std::string &name : FamilyNames(families)) {
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(name.c_str()));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT,
                      italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The font matched here is the one cairo draws and HarfBuzz shapes with:
  // cairo takes the matched pattern's file as it is.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  // Both substitutions must come before FcFontMatch, which expects a completed pattern.
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) {
    return nullptr;
  }
  FcChar8 *file = nullptr;
  int index = 0;
  // `file` points into `match`, so the pattern must live until the blob has been made.
  FcPatternGetString(match, FC_FILE, 0, &file);
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  hb_blob_t *blob =
      file != nullptr
          ? hb_blob_create_from_file(reinterpret_cast<const char *>(file))
          : hb_blob_get_empty();
  hb_face_t *hbFace = hb_face_create(blob, static_cast<unsigned>(index));
  // The face holds its own reference to the blob, as the font does to the face, so each local one
  // can be dropped at once.
  hb_blob_destroy(blob);
  hb_font_t *shaper = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  // cairo reports failure through an error object rather than null, so the status is what tells.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    hb_font_destroy(shaper);
    return nullptr;
  }
  auto made = faces_.emplace(std::move(key), Face{face, shaper});
  // Map entries do not move when others are added, so the pointer holds until clear().
  return &made.first->second;
}

} // namespace rorar::host
