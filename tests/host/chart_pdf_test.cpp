// A chart's PDF names it: its title as the document's title, its
// description in words as the subject; a picture that is no chart sets
// neither.
#include <gtest/gtest.h>

#include "cairo_render.h"
#include "chart_gen.h"
#include "loaded.h"
#include "picbuild.h"

namespace rorar::test {
namespace {

TEST(ChartPdf, TitleAndSubjectOfTheChart) {
  GenChart g;
  g.kind = GenChart::Line;
  g.title = "PROFITS";
  g.xTitle = "YEAR";
  g.categories = {"1986", "1987", "1988"};
  GenSeries s;
  s.name = "EAST";
  s.values = {1, 2, 4};
  g.series = {s};
  std::string error;
  std::string pdf = host::PdfOf(PictureFor(DrawChart(g)), "", &error);
  ASSERT_FALSE(pdf.empty()) << error;
  EXPECT_NE(pdf.find("/Title (PROFITS)"), std::string::npos);
  EXPECT_NE(pdf.find("/Subject (Line chart \"PROFITS\": 1 series over 3 values "
                     "of YEAR from 1986 to 1988"),
            std::string::npos);
  PicBuilder note;
  note.textSize(70, 60).move(1600, 1200).text(0x02, "A note");
  pdf = host::PdfOf(PictureFor(note.end().take()), "", &error);
  EXPECT_EQ(pdf.find("/Subject"), std::string::npos);
}

} // namespace
} // namespace rorar::test
