#include "font_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace rorar::host {

std::vector<std::string> FamilyNames(std::string_view list) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == ',')) {
      i++;
    }
    if (i == list.size()) {
      break;
    }
    std::string name;
    if (list[i] == '\'' || list[i] == '"') {
      // A quoted name, a backslash keeping the next character.
      char quote = list[i++];
      while (i < list.size() && list[i] != quote) {
        if (list[i] == '\\' && i + 1 < list.size()) {
          i++;
        }
        name += list[i++];
      }
      i++;
      while (i < list.size() && list[i] != ',') {
        i++;
      }
    } else {
      // Words: spaces between them count once, at the ends not at all.
      for (; i < list.size() && list[i] != ','; i++) {
        if (list[i] != ' ' || (!name.empty() && name.back() != ' ')) {
          name += list[i];
        }
      }
      while (!name.empty() && name.back() == ' ') {
        name.pop_back();
      }
    }
    if (!name.empty()) {
      names.push_back(name);
    }
  }
  return names;
}

std::mutex &FontMutex() {
  static std::mutex work;
  return work;
}

FontFaces::~FontFaces() {
  std::lock_guard<std::mutex> lock(FontMutex());
  clear();
}

void FontFaces::clear() {
  for (auto &entry : faces_) {
    cairo_font_face_destroy(entry.second);
  }
  faces_.clear();
}

cairo_font_face_t *FontFaces::get(const std::string &families, bool bold,
                                  bool italic) {
  auto key = std::make_tuple(families, bold, italic);
  auto found = faces_.find(key);
  if (found != faces_.end()) {
    return found->second;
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
  // cairo keeps a copy, and matches it to a font when it first draws.
  cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  faces_.emplace(std::move(key), face);
  return face;
}

} // namespace rorar::host
