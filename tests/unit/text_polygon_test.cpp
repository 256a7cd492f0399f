// Text (angle, alignment, lowering, the font update, long and cut-off
// strings) and polygons (point counts, the count byte at the end of the
// data, the outline's pen).
#include <gtest/gtest.h>

#include <cstring>

#include "pic_test.h"
#include "vs_pic/vs_proc.h"

namespace rorar::test {
namespace {

std::string Chars(size_t n) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; i++) {
    s[i] = static_cast<char>('a' + i % 26);
  }
  return s;
}

// A picture padded to `at` bytes with skip opcodes, and for an odd stretch
// a move to (0, 0) before them: nothing drawn, the current point unchanged.
test::PicBuilder PadTo(size_t at) {
  test::PicBuilder pic;
  if ((at - pic.size()) % 2 != 0) {
    pic.move(0, 0);
  }
  pic.padTo(at);
  return pic;
}

// The last text record of a picture.
Call LastText(const DrawingRun &p) {
  for (auto it = p.calls.rbegin(); it != p.calls.rend(); ++it) {
    if (it->routine == SO_VECTOROBJECT && it->code == SO_OBJ_TEXT) {
      return *it;
    }
  }
  ADD_FAILURE() << "no text";
  return Call{};
}

TEST(Text, AngleByTheHighBits) {
  const int16_t angles[16] = {0, 2700, 1800, 900, 0, 0, 0, 0,
                              0, 0,    0,    0,   0, 0, 0, 0};
  for (int high = 0; high < 16; high++) {
    SCOPED_TRACE(high);
    DrawingRun p = Draw(test::PicBuilder()
                            .text(static_cast<uint8_t>(high << 4 | 5), "a")
                            .take());
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Attr(SO_ATTR_FONT, Font(240, angles[high])),
                             Text(0, 0, 0, "a"), Break(10), Break(2)}}));
  }
}

TEST(Text, AlignmentAndLowering) {
  const struct {
    int previous; // low bits of a text before, or -1 for none
    int low;
    int y, height;
    uint16_t flags;
    int textY;
  } cases[] = {
      {-1, 0, 100, 240, 14, 0},       {-1, 1, 100, 240, 8, 0},
      {-1, 3, 100, 240, 10, 0},       {-1, 0, 300, 240, 14, 180},
      {-1, 1, 300, 240, 8, 180},      {-1, 3, 300, 240, 10, 180},
      {-1, 2, 300, 240, 6, 300},      {-1, 4, 300, 240, 14, 300},
      {-1, 5, 300, 240, 0, 300},      {-1, 6, 300, 240, 2, 300},
      {-1, 7, 300, 240, 8, 300},      {-1, 8, 300, 240, 10, 300},
      {-1, 0, 120, 240, 14, 0},       {-1, 0, 121, 240, 14, 1},
      {-1, 0, 300, 241, 14, 180},     {-1, 0, 0xFF00, 240, 14, 0},
      {-1, 0, 0x7FFF, 0xFFFF, 14, 0}, {-1, 9, 300, 240, 0, 300},
      {2, 9, 300, 240, 6, 300},       {2, 15, 300, 240, 6, 300},
      {0, 12, 300, 240, 14, 300},     {6, 10, 100, 240, 2, 100},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "previous " << c.previous << ", low " << c.low << ", y "
                 << c.y << ", height " << c.height);
    test::PicBuilder pic;
    pic.textSize(120, c.height).move(100, c.y);
    if (c.previous >= 0) {
      pic.text(static_cast<uint8_t>(c.previous), "p");
    }
    pic.text(static_cast<uint8_t>(c.low), "t");
    EXPECT_EQ(LastText(Draw(pic.take())), Text(100, c.textY, c.flags, "t"));
  }
}

TEST(Text, TheCurrentPointStays) {
  DrawingRun p =
      Draw(test::PicBuilder().move(100, 300).text(0, "a").line(5, 5).take());
  EXPECT_EQ(
      p.calls,
      Seq({Preamble(),
           {Attr(SO_ATTR_FONT, Font(240)), Text(100, 180, 14, "a"), Break(10),
            Obj(SO_OBJ_LINE, Line(100, 300, 5, 5)), Break(10), Break(2)}}));
}

// The font is sent when the character width is not 0 or when the height or
// the angle differs from the font record; it always carries width 0.
TEST(Text, FontUpdateRule) {
  const struct {
    const char *name;
    test::PicBuilder pic;
    std::vector<bool> sent; // per text
  } cases[] = {
      {"default width 120",
       test::PicBuilder().text(0, "a").text(0, "b"),
       {true, true}},
      {"width 0, same height and angle",
       test::PicBuilder().textSize(0, 240).text(0, "a").text(0, "b"),
       {true, false}},
      {"width 0, new height between",
       test::PicBuilder().textSize(0, 240).text(0, "a").textSize(0, 300).text(
           0, "b"),
       {true, true}},
      {"width 0, new angle",
       test::PicBuilder().textSize(0, 240).text(0, "a").text(0x30, "b"),
       {true, true}},
      {"width 0, other mode of angle 0",
       test::PicBuilder().textSize(0, 240).text(0x05, "a").text(0x47, "b"),
       {true, false}},
      {"width not 0 again",
       test::PicBuilder().textSize(0, 240).text(0, "a").textSize(77, 240).text(
           0, "b"),
       {true, true}},
      {"size 0 by 0 at angle 0 matches the fresh font",
       test::PicBuilder().textSize(0, 0).text(0, "a").text(0x10, "b"),
       {false, true}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DrawingRun p = Draw(c.pic.data());
    std::vector<bool> sent;
    for (size_t i = 0; i < p.calls.size(); i++) {
      const Call &call = p.calls[i];
      if (call.routine == SO_VECTORATTR && call.code == SO_ATTR_FONT) {
        EXPECT_EQ(call.as<FontRecord>().width, 0);
      }
      if (call.routine == SO_VECTOROBJECT && call.code == SO_OBJ_TEXT) {
        sent.push_back(p.calls[i - 1].code == SO_ATTR_FONT);
      }
    }
    EXPECT_EQ(sent, c.sent);
  }
}

TEST(Text, EmptyString) {
  DrawingRun p = Draw(test::PicBuilder().text(0x05, "").take());
  EXPECT_EQ(p.calls, Seq({Preamble(),
                          {Attr(SO_ATTR_FONT, Font(240)), Text(0, 0, 0, ""),
                           Break(10), Break(2)}}));
}

// Up to 505 characters are kept; the rest is read up to its 0 byte, and the
// line after the text is drawn.
TEST(Text, LongStringsKeepTheFirst505) {
  const struct {
    size_t length;
    size_t at; // where the text opcode stands
  } cases[] = {{504, 17},   {505, 17},   {506, 17},   {600, 17},
               {5000, 17},  {600, 3800}, {100, 4050}, {505, 3591},
               {506, 3590}, {506, 3589}, // characters 503 to 505 at 4096
               {20, 4086},  {20, 4087},  {20, 4088}}; // 8, 7, 6 buffered
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " at " << c.at);
    const std::string s = Chars(c.length);
    DrawingRun p = Draw(PadTo(c.at).text(0x05, s).line(7, 8).take());
    const std::string kept = s.substr(0, 505);
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Attr(SO_ATTR_FONT, Font(240)), Text(0, 0, 0, kept),
                             Break(10), Obj(SO_OBJ_LINE, Line(0, 0, 7, 8)),
                             Break(10), Break(2)}}));
  }
}

// Characters are bytes: every value but 0 reaches the host as it stands.
TEST(Text, EveryByteValue) {
  std::string all;
  for (int b = 1; b < 256; b++) {
    all.push_back(static_cast<char>(b));
  }
  for (size_t from = 0; from < 8; from++) { // every place in a group of 8
    SCOPED_TRACE(from);
    const std::string s = all.substr(from) + all.substr(0, from);
    DrawingRun p = Draw(test::PicBuilder().text(0x05, s).take());
    EXPECT_EQ(LastText(p), Text(0, 0, 0, s));
  }
}

// The characters sent are followed by a 0 byte in the record, outside the
// size sent; the terminator of a longer text before does not linger.
TEST(Text, RecordKeepsATerminator) {
  for (const char *last : {"abc", ""}) {
    SCOPED_TRACE(last);
    Instance t(
        Checked(test::PicBuilder().text(0, Chars(600)).text(0, last).take()));
    ASSERT_EQ(t.s.open(), 0);
    t.s.section();
    t.readToEnd();
    const TextRecord &text = t.s.proc()->pic.text;
    EXPECT_EQ(text.head.count, std::strlen(last));
    EXPECT_STREQ(text.text, last);
  }
}

// A string that the end of the data cuts off is sent with what was read.
TEST(Text, CutOffByTheEndOfTheData) {
  const struct {
    const char *name;
    Bytes pic;
    std::string kept;
  } cases[] = {
      {"in the string", test::PicBuilder().text(0x05, "abc", false).take(),
       "abc"},
      {"long string", test::PicBuilder().text(0x05, Chars(600), false).take(),
       Chars(505)},
      {"across a block", PadTo(4090).text(0x05, Chars(20), false).take(),
       Chars(20)},
      {"before the string", test::PicBuilder().byte(0xA8).byte(0x05).take(),
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    DrawingRun p = Draw(c.pic);
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Attr(SO_ATTR_FONT, Font(240)),
                             Text(0, 0, 0, c.kept), Break(10), Break(2)}}));
  }
  // Even the mode byte missing: angle 0, the flags of before, no lowering.
  DrawingRun p =
      Draw(test::PicBuilder().move(0, 300).text(0x06, "a").byte(0xA8).take());
  EXPECT_EQ(LastText(p), Text(0, 300, 2, ""));
}

std::vector<std::pair<int, int>> Diagonal(int n) {
  std::vector<std::pair<int, int>> pts;
  for (int i = 0; i < n; i++) {
    pts.emplace_back(i, 1000 + i);
  }
  return pts;
}

// b + 1 points in the file, the first 128 of them sent, and the next
// opcode read right after the last point. A polygon does not move the
// current point.
TEST(Polygon, PointCounts) {
  const struct {
    int count; // the count byte
    size_t at; // where the polygon opcode stands
  } cases[] = {{0, 17},   {1, 17},     {126, 17},   {127, 17},   {128, 17},
               {255, 17}, {255, 3500}, {255, 3900}, {200, 4094}, {255, 4095}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.at);
    const auto pts = Diagonal(c.count + 1);
    DrawingRun p = Draw(PadTo(c.at).polygon(pts).line(7, 8).take());
    const size_t kept = std::min<size_t>(pts.size(), 128);
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Value(SO_ATTR_POLYFILLMODE, 1)},
                            Polygon({pts.begin(), pts.begin() + kept}),
                            {Break(10), Obj(SO_OBJ_LINE, Line(0, 0, 7, 8)),
                             Break(10), Break(2)}}));
  }
}

TEST(Polygon, CutOffByTheEndOfTheData) {
  {
    SCOPED_TRACE("no count byte");
    DrawingRun p = Draw(test::PicBuilder().byte(0x30).take());
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Value(SO_ATTR_POLYFILLMODE, 1)},
                            Polygon({}),
                            {Break(10), Break(2)}}));
  }
  {
    SCOPED_TRACE("points to drop missing");
    const auto pts = Diagonal(130);
    DrawingRun p = Draw(test::PicBuilder().rawPolygon(200, pts).take());
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Value(SO_ATTR_POLYFILLMODE, 1)},
                            Polygon({pts.begin(), pts.begin() + 128}),
                            {Break(10), Break(2)}}));
  }
  {
    SCOPED_TRACE("points missing");
    DrawingRun p =
        Draw(test::PicBuilder().rawPolygon(2, {{1, 2}}).byte(0x12).take());
    EXPECT_EQ(p.calls, Seq({Preamble(),
                            {Value(SO_ATTR_POLYFILLMODE, 1)},
                            Polygon({{1, 2}, {0x11FF, -257}, {-257, -257}}),
                            {Break(10), Break(2)}}));
  }
}

TEST(Polygon, PlainLeavesThePenAlone) {
  DrawingRun p = Draw(
      test::PicBuilder().color(9).polygon({{1, 1}, {2, 2}}).line(1, 1).take());
  EXPECT_EQ(p.calls, Seq({Preamble(),
                          Colour(0xFF5555),
                          {Value(SO_ATTR_POLYFILLMODE, 1)},
                          Polygon({{1, 1}, {2, 2}}),
                          {Break(10), Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)),
                           Break(10), Break(2)}}));
}

// The outline is drawn with a black pen; the pen's colour is sent again
// after the polygon, or, when the host stops there, by the next preamble.
TEST(Polygon, OutlinedPenSequence) {
  const Bytes pic = test::PicBuilder()
                        .color(9)
                        .polygon({{1, 1}, {2, 2}}, true)
                        .line(1, 1)
                        .take();
  const auto head =
      Seq({Preamble(),
           Colour(0xFF5555),
           {Attr(SO_ATTR_PEN, Pen(0)), Value(SO_ATTR_POLYFILLMODE, 2)},
           Polygon({{1, 1}, {2, 2}}),
           {Break(10)}});
  const Call line = Obj(SO_OBJ_LINE, Line(0, 0, 1, 1));
  {
    SCOPED_TRACE("without a pause");
    EXPECT_EQ(Draw(pic).calls, Seq({head,
                                    {Attr(SO_ATTR_PEN, Pen(0xFF5555)), line,
                                     Break(10), Break(2)}}));
  }
  {
    SCOPED_TRACE("pausing after the polygon");
    Instance t(pic);
    t.rec.pauseAfter = [](uint64_t n) { return n == 1 ? 1 : 0; };
    ASSERT_EQ(t.start(), 0);
    EXPECT_EQ(t.readToEnd(), 2u);
    EXPECT_EQ(t.rec.calls,
              Seq({head,
                   Preamble(Pen(0xFF5555), Font(), Brush(0xFF5555)),
                   {line, Break(10), Break(2)}}));
  }
}

} // namespace
} // namespace rorar::test
