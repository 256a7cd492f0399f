// The section start: its two host calls and the defaults it sets.
#include <gtest/gtest.h>

#include <cstring>

#include "pic_test.h"

namespace rorar::test {
namespace {

const std::vector<Call> kSectionCalls = {
    MakeCall(SO_SECTIONTYPE, 6, {}, true),
    MakeCall(SO_VECTORHEADER, 0, BytesOf(Header()), false)};

TEST(StreamSection, TypeThenHeader) {
  Instance t(Checked(test::PicBuilder().take()));
  ASSERT_EQ(t.s.open(), 0);
  EXPECT_EQ(Api().streamSection(t.s.handle(), t.s.proc()), 0);
  EXPECT_EQ(t.rec.calls, kSectionCalls);
}

TEST(StreamSection, ResetsPointAndSizeKeepsThePosition) {
  Instance t(Checked(test::PicBuilder().take()));
  ASSERT_EQ(t.s.open(), 0);
  const PicSave in = {1234, 5, 6, 7, 8};
  Api().setData(&in, t.s.proc());
  t.s.section();
  PicSave out{};
  Api().getData(&out, t.s.proc());
  EXPECT_EQ(out.position, 1234);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.charWidth, 120);
  EXPECT_EQ(out.charHeight, 240);
}

// A second section start puts the records back to their defaults; the
// reading position, and the alignment flags of the last text, stay.
TEST(StreamSection, SecondStartRestoresTheDefaults) {
  Instance t(Checked(test::PicBuilder()
                         .color(5)
                         .textSize(120, 300)
                         .move(40, 50)
                         .text(0x32, "a") // angle 900, flags 6
                         .text(0x09, "b") // flags unchanged
                         .line(1, 1)
                         .take()));
  t.rec.pauseAfter = [](uint64_t) { return 1; };
  ASSERT_EQ(t.s.open(), 0);
  t.s.section();
  t.s.readOnce();
  t.rec.clear();
  t.s.section();
  EXPECT_EQ(t.rec.calls, kSectionCalls);
  t.rec.clear();
  t.rec.pauseAfter = nullptr;
  t.readToEnd();
  EXPECT_EQ(
      t.rec.calls,
      Seq({Preamble(),
           {Attr(SO_ATTR_FONT, Font(240, 0)), Text(0, 0, 6, "b"), Break(10),
            Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)), Break(10), Break(2)}}));
}

} // namespace
} // namespace rorar::test
