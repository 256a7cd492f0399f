// The fonts of the cairo writers: a CSS family list read as a browser reads
// it, and the face drawn is the first family of the list that fontconfig
// has, through the machine's real fontconfig and fonts.

#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <string>
#include <vector>

#include "font_faces.h"
#include "picture.h"
#include "text_geometry.h"
#include "text_shaping.h"

using namespace rorar::host;

namespace {

// The family of the font file that cairo draws `families` with.
std::string FamilyDrawn(FontFaces *fonts, const std::string &families) {
  cairo_surface_t *surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t *cr = cairo_create(surface);
  const FontFaces::Face *face = fonts->get(families, false, false);
  EXPECT_NE(face, nullptr) << families;
  std::string family;
  if (face != nullptr) {
    cairo_set_font_face(cr, face->cairo);
    cairo_set_font_size(cr, 12);
    cairo_scaled_font_t *scaled = cairo_get_scaled_font(cr);
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
      family = ft->family_name != nullptr ? ft->family_name : "";
      cairo_ft_scaled_font_unlock_face(scaled);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return family;
}

bool Installed(const char *family) {
  FcPattern *p = FcNameParse(reinterpret_cast<const FcChar8 *>(family));
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern *match = FcFontMatch(nullptr, p, &result);
  FcChar8 *got = nullptr;
  bool same = match != nullptr &&
              FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
              std::string(reinterpret_cast<char *>(got)) == family;
  FcPatternDestroy(match);
  FcPatternDestroy(p);
  return same;
}

} // namespace

TEST(Fonts, FamilyNamesOfACssList) {
  struct {
    const char *list;
    std::vector<std::string> names;
  } cases[] = {
      {"'Liberation Serif', 'Times New Roman', Times, serif",
       {"Liberation Serif", "Times New Roman", "Times", "serif"}},
      {"\"A, B\",C  D ,,  e", {"A, B", "C D", "e"}},
      {"'O\\'Brien \\\\', x", {"O'Brien \\", "x"}},
      {"'unterminated", {"unterminated"}},
      {"", {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FamilyNames(c.list), c.names) << c.list;
  }
}

// Not only the first name: a missing family gives way to the next one that
// is there, as in a browser, and not to fontconfig's default for an
// unknown name.
TEST(Fonts, DrawsTheFirstFamilyOfTheListThatIsInstalled) {
  // ctest gives the Liberation set of testkit/fonts.sh (FONTCONFIG_FILE).
  if (!Installed("Liberation Mono")) {
    GTEST_SKIP() << "Liberation Mono is not installed";
  }
  FontFaces fonts;
  EXPECT_EQ(FamilyDrawn(&fonts, "'No Such Family', 'Liberation Mono', serif"),
            "Liberation Mono");
  // Every text of the writers names Liberation first.
  EXPECT_EQ(FamilyDrawn(&fonts, FamilyOf("", 16)), "Liberation Serif");
  EXPECT_EQ(FamilyDrawn(&fonts, FamilyOf("", 0x20)), "Liberation Sans");
  EXPECT_EQ(FamilyDrawn(&fonts, FamilyOf("", 0x30)), "Liberation Mono");
}

// Every writer places baselines and sizes cells with the metrics of
// text_geometry.h; they are those of the fonts drawn, so that a text's
// glyphs fill its cell as cairo and the browsers measure it.
TEST(Fonts, CellMetricsAreThoseOfTheFontsDrawn) {
  FontFaces fonts;
  for (uint8_t family : {0x10, 0x20, 0x30}) {
    std::string list = FamilyOf("", family);
    if (!Installed(FamilyNames(list)[0].c_str())) {
      GTEST_SKIP() << list << " is not installed";
    }
    for (bool bold : {false, true}) {
      cairo_surface_t *surface =
          cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
      cairo_t *cr = cairo_create(surface);
      const FontFaces::Face *face = fonts.get(list, bold, false);
      ASSERT_NE(face, nullptr);
      cairo_set_font_face(cr, face->cairo);
      cairo_set_font_size(cr, 2048);
      cairo_font_extents_t fe;
      cairo_font_extents(cr, &fe);
      FontCell cell = CellOf(list);
      EXPECT_NEAR(fe.ascent / 2048, cell.ascent, 1e-3) << list;
      EXPECT_NEAR(fe.descent / 2048, cell.descent, 1e-3) << list;
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
    }
  }
}

// Texts are shaped with the font's kerning, as the browsers shape them: a
// kerned pair is narrower than its two letters apart, and a text's advance
// is the sum of its glyphs' advances, in ems.
TEST(Fonts, ShapesWithKerning) {
  if (!Installed("Liberation Serif")) {
    GTEST_SKIP() << "Liberation Serif is not installed";
  }
  FontFaces fonts;
  const FontFaces::Face *face = fonts.get(FamilyOf("", 16), false, false);
  ASSERT_NE(face, nullptr);
  ShapedText a, v, av;
  ShapeText(face->shaper, "A", &a);
  ShapeText(face->shaper, "V", &v);
  ShapeText(face->shaper, "AV", &av);
  ASSERT_EQ(av.glyphs.size(), 2u);
  EXPECT_LT(av.advance, a.advance + v.advance - 0.05);
  EXPECT_NEAR(a.advance, 0.722, 0.01); // Times' A
  EXPECT_EQ(av.glyphs[0].x, 0);
}

// Each glyph keeps the characters it shows, as cairo's clusters, so that a
// PDF's texts can be searched and copied: bytes and glyphs of each cluster.
TEST(Fonts, ClustersKeepTheCharactersOfEachGlyph) {
  if (!Installed("Liberation Serif")) {
    GTEST_SKIP() << "Liberation Serif is not installed";
  }
  FontFaces fonts;
  const FontFaces::Face *face = fonts.get(FamilyOf("", 16), false, false);
  ASSERT_NE(face, nullptr);
  ShapedText shaped;
  std::vector<cairo_text_cluster_t> clusters;
  const std::string text = "\xC3\xA9t\xC3\xA9 AV";
  ShapeText(face->shaper, text, &shaped);
  ASSERT_TRUE(CairoClusters(shaped, text.size(), &clusters));
  std::vector<std::pair<int, int>> got;
  for (const cairo_text_cluster_t &c : clusters) {
    got.emplace_back(c.num_bytes, c.num_glyphs);
  }
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                     {2, 1}, {1, 1}, {2, 1}, {1, 1}, {1, 1}, {1, 1}}));
  // Clusters that do not run forwards through the text are refused.
  shaped.clusters = {1, 0, 2, 3, 4, 5};
  EXPECT_FALSE(CairoClusters(shaped, text.size(), &clusters));
}
