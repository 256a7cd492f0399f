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
  host::MemFile file(Checked(host::PicBuilder().take()));
  host::Recorder rec;
  host::Session s(Api(), file.file(), rec);
  ASSERT_EQ(s.open(), 0);
  EXPECT_EQ(Api().streamSection(s.handle(), s.proc()), 0);
  EXPECT_EQ(rec.calls, kSectionCalls);
}

TEST(StreamSection, ResetsPointAndSizeKeepsThePosition) {
  host::MemFile file(Checked(host::PicBuilder().take()));
  host::Recorder rec;
  host::Session s(Api(), file.file(), rec);
  ASSERT_EQ(s.open(), 0);
  const PicSave in = {1234, 5, 6, 7, 8};
  Api().setData(&in, s.proc());
  s.section();
  PicSave out{};
  Api().getData(&out, s.proc());
  EXPECT_EQ(out.position, 1234);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.charWidth, 120);
  EXPECT_EQ(out.charHeight, 240);
}

// A second section start puts the records back to their defaults; the
// reading position, and the alignment flags of the last text, stay.
TEST(StreamSection, SecondStartRestoresTheDefaults) {
  host::MemFile file(Checked(host::PicBuilder()
                                 .color(5)
                                 .textSize(120, 300)
                                 .move(40, 50)
                                 .text(0x32, "a") // angle 900, flags 6
                                 .text(0x09, "b") // flags unchanged
                                 .line(1, 1)
                                 .take()));
  host::Recorder rec;
  rec.pauseAfter = [](uint64_t) { return 1; };
  host::Session s(Api(), file.file(), rec);
  ASSERT_EQ(s.open(), 0);
  s.section();
  s.readOnce();
  rec.clear();
  s.section();
  EXPECT_EQ(rec.calls, kSectionCalls);
  rec.clear();
  rec.pauseAfter = nullptr;
  s.readToEnd();
  EXPECT_EQ(
      rec.calls,
      Seq({Preamble(),
           {Attr(SO_ATTR_FONT, Font(240, 0)), Text(0, 0, 6, "b"), Break(10),
            Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)), Break(10), Break(2)}}));
}

} // namespace
} // namespace rorar::test
