// A chart's PDF names it: its title as the document's title, its
// description in words as the subject; a picture that is no chart sets
// neither.
#include <gtest/gtest.h>

#include "byte_sink.h"
#include "cairo_render.h"
#include "chart_gen.h"
#include "loaded.h"
#include "picbuild.h"

namespace rorar::test {
namespace {

// A line chart "PROFITS" of one series over three years.
GenChart Profits() {
  GenChart g;
  g.kind = GenChart::Line;
  g.title = "PROFITS";
  g.xTitle = "YEAR";
  g.categories = {"1986", "1987", "1988"};
  GenSeries s;
  s.name = "EAST";
  s.values = {1, 2, 4};
  g.series = {s};
  return g;
}

TEST(ChartPdf, TitleAndSubjectOfTheChart) {
  GenChart g = Profits();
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

// A PDF of several charts, a page each (pictool convert -o all.pdf a b):
// each page's chart read on its own, the titles and descriptions one after
// the other; the shapes of all the pages read as one chart made a chart
// that none of them is.
TEST(ChartPdf, EachPageOfSeveralIsReadOnItsOwn) {
  GenChart line = Profits();
  GenChart bar = line;
  bar.kind = GenChart::Bar;
  bar.title = "COSTS";
  bar.series[0].values = {30, 20, 10};
  PicBuilder note;
  note.textSize(70, 60).move(1600, 1200).text(0x02, "A note");
  host::StringSink out;
  host::PdfWriter pdf(out, "");
  for (const host::Picture &p :
       {PictureFor(DrawChart(line)), PictureFor(note.end().take()),
        PictureFor(DrawChart(bar))}) {
    pdf.begin(p.frame);
    for (const host::Shape &shape : p.shapes) {
      pdf.shape(shape);
    }
  }
  std::string error;
  ASSERT_TRUE(pdf.finish(&error)) << error;
  const std::string &doc = out.text;
  EXPECT_NE(doc.find("/Title (PROFITS / COSTS)"), std::string::npos);
  size_t subject =
      doc.find("/Subject (Line chart \"PROFITS\": 1 series over 3");
  ASSERT_NE(subject, std::string::npos);
  EXPECT_NE(doc.find(". Bar chart \"COSTS\": 1 series over 3", subject),
            std::string::npos);
}

} // namespace
} // namespace rorar::test
