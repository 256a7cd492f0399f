#include "text_geometry.h"

#include <cctype>
#include <cmath>

namespace rorar::host {

namespace {

// The filter's default character height, which a font record's height 0
// stands for.
constexpr double kDefaultCell = 240;

// The ascent and descent of each font's horizontal header, in its units of
// 2048 to the em: those that FreeType, and so cairo and the browsers, take
// for the font's extents.
struct KnownCell {
  const char *name;
  FontCell cell;
};
constexpr FontCell kSerif{1825.0 / 2048, 443.0 / 2048};
constexpr FontCell kSans{1854.0 / 2048, 434.0 / 2048};
constexpr FontCell kMono{1705.0 / 2048, 615.0 / 2048};
const KnownCell kKnown[] = {
    {"liberation serif", kSerif},
    {"times new roman", kSerif},
    {"times", kSerif},
    {"serif", kSerif},
    {"liberation sans", kSans},
    {"arial", kSans},
    {"helvetica", kSans},
    {"sans-serif", kSans},
    {"liberation mono", kMono},
    {"courier new", kMono},
    {"courier", kMono},
    {"monospace", kMono},
};

bool SameName(std::string_view a, const char *b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; i++) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
      return false;
    }
  }
  return i == a.size() && b[i] == 0;
}

} // namespace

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

FontCell CellOf(std::string_view families) {
  for (const std::string &name : FamilyNames(families)) {
    for (const KnownCell &k : kKnown) {
      if (SameName(name, k.name)) {
        return k.cell;
      }
    }
  }
  return kSerif;
}

double EmOfHeight(int height, std::string_view families) {
  if (height < 0) {
    return -static_cast<double>(height);
  }
  double cell = height == 0 ? kDefaultCell : height;
  return cell / CellOf(families).height();
}

TextPlacement PlaceText(const Frame &f, const Shape &s) {
  TextPlacement p;
  p.x = f.pageX(s.at.x);
  p.y = f.pageY(s.at.y);
  p.turn = f.pageTurn(s.angle);
  p.em = s.size;
  FontCell cell = CellOf(s.family);
  p.ascent = cell.ascent * s.size;
  p.descent = cell.descent * s.size;
  p.baseline = s.valign == VAlign::Top ? p.ascent : -p.descent;
  p.anchor = s.halign == HAlign::Right    ? 1
             : s.halign == HAlign::Centre ? 0.5
                                          : 0;
  return p;
}

} // namespace rorar::host
