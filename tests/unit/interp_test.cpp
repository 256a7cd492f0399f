// The opcode loop: moves, lines, the skipped byte, the palette, the end of
// the picture, the preamble of every read call and the break protocol.
#include <gtest/gtest.h>

#include "pic_test.h"

namespace rorar::test {
namespace {

TEST(StreamRead, EmptyPicture) {
  DrawingRun p = Draw(test::PicBuilder().take());
  EXPECT_EQ(p.calls, Seq({Preamble(), {Break(2)}}));
}

TEST(StreamRead, LinesFromTheCurrentPoint) {
  DrawingRun p = Draw(test::PicBuilder()
                          .line(5, 5) // from (0, 0) after the section start
                          .move(10, 20)
                          .line(30, 40)
                          .line(50, 60)
                          .move(0xFFFF, 0x8000) // bit for bit
                          .line(3200, 2311)
                          .take());
  EXPECT_EQ(p.calls, Seq({Preamble(),
                          {Obj(SO_OBJ_LINE, Line(0, 0, 5, 5)), Break(10),
                           Obj(SO_OBJ_LINE, Line(10, 20, 30, 40)), Break(10),
                           Obj(SO_OBJ_LINE, Line(30, 40, 50, 60)), Break(10),
                           Obj(SO_OBJ_LINE, Line(-1, -32768, 3200, 2311)),
                           Break(10), Break(2)}}));
}

TEST(StreamRead, SkipOpcodeConsumesExactlyOneByte) {
  DrawingRun p = Draw(test::PicBuilder().skip(0xA2).line(5, 6).take());
  EXPECT_EQ(p.calls,
            Seq({Preamble(),
                 {Obj(SO_OBJ_LINE, Line(0, 0, 5, 6)), Break(10), Break(2)}}));
}

TEST(StreamRead, PaletteSetsPenThenBrush) {
  const VwColor palette[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00,
                               0x0000AA, 0xAA00AA, 0x0055AA, 0xAAAAAA,
                               0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                               0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  test::PicBuilder pic;
  std::vector<Call> expected = Preamble();
  for (int i = 0; i < 16; i++) {
    pic.color(i);
    auto colour = Colour(palette[i]);
    expected.insert(expected.end(), colour.begin(), colour.end());
  }
  expected.push_back(Break(2));
  EXPECT_EQ(Draw(pic.take()).calls, expected);
}

// Any byte outside the opcode table ends the picture, whatever the break
// routine answers to code 2; the next read call goes on after that byte.
TEST(StreamRead, EndOfThePicture) {
  for (uint8_t end : {0x00, 0xFF, 0x60, 0x31, 0xA1, 0xAF, 0xC0, 0xD1}) {
    for (int32_t answer : {0, 1, -1}) {
      SCOPED_TRACE(testing::Message()
                   << "byte " << int{end} << ", answer " << answer);
      Bytes pic = test::PicBuilder().line(1, 1).end(end).line(2, 2).take();
      EXPECT_EQ(
          Draw(Bytes(pic.begin(), pic.end() - 5)).calls,
          Seq({Preamble(),
               {Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)), Break(10), Break(2)}}));
      Instance t(Checked(pic));
      t.rec.endAnswer = answer;
      ASSERT_EQ(t.start(), 0);
      EXPECT_EQ(Api().streamRead(t.s.handle(), t.s.proc()), 0);
      EXPECT_EQ(t.rec.calls, Seq({Preamble(),
                                  {Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)),
                                   Break(10), Break(2)}}));
      t.rec.clear();
      EXPECT_EQ(Api().streamRead(t.s.handle(), t.s.proc()), 0);
      EXPECT_EQ(t.rec.calls, Seq({Preamble(),
                                  {Obj(SO_OBJ_LINE, Line(1, 1, 2, 2)),
                                   Break(10), Break(2)}}));
      t.rec.clear();
      EXPECT_EQ(Api().streamRead(t.s.handle(), t.s.proc()), 0);
      EXPECT_EQ(t.rec.calls, Seq({Preamble(), {Break(2)}}));
    }
  }
}

// Moves, text sizes, skipped bytes and colours give no chance to stop.
TEST(StreamRead, NonDrawingOpcodesAreReadInOneGo) {
  test::PicBuilder pic;
  for (int i = 0; i < 300; i++) {
    pic.move(i, i).textSize(i, i).skip(0xA2).color(i);
  }
  pic.line(1, 2);
  Instance t(Checked(pic.take()));
  t.rec.pauseAfter = [](uint64_t) { return 1; };
  ASSERT_EQ(t.start(), 0);
  t.s.readOnce();
  ASSERT_GE(t.rec.calls.size(), 2u);
  EXPECT_EQ(t.rec.objects, 1u);
  EXPECT_EQ(t.rec.calls[t.rec.calls.size() - 2],
            Obj(SO_OBJ_LINE, Line(299, 299, 1, 2)));
  EXPECT_EQ(t.rec.calls.back(), Break(10));
}

// Every read call begins with the pen, font and brush that the instance
// holds, and goes on after the object at which it stopped.
TEST(StreamRead, PreambleOfEveryCallCarriesTheRecordsInForce) {
  Instance t(
      Checked(test::PicBuilder().color(2).text(0x10, "x").line(1, 1).take()));
  t.rec.pauseAfter = [](uint64_t) { return 1; };
  ASSERT_EQ(t.start(), 0);
  EXPECT_EQ(t.readToEnd(), 3u);
  const FontRecord font = Font(240, 2700);
  const auto later = Preamble(Pen(0x00AA00), font, Brush(0x00AA00));
  EXPECT_EQ(t.rec.calls,
            Seq({Preamble(),
                 Colour(0x00AA00),
                 {Attr(SO_ATTR_FONT, font), Text(0, 0, 14, "x"), Break(10)},
                 later,
                 {Obj(SO_OBJ_LINE, Line(0, 0, 1, 1)), Break(10)},
                 later,
                 {Break(2)}}));
}

// Every pattern of answers over five drawing objects: each non-zero answer
// ends the read call, the next call begins with the preamble, and the
// drawing is the one of a single call.
TEST(StreamRead, EveryBreakAnswerPattern) {
  const Bytes pic = test::PicBuilder()
                        .color(3)
                        .line(10, 10)
                        .text(0x05, "t")
                        .polygon({{1, 1}, {2, 2}, {3, 1}})
                        .color(12)
                        .polygon({{4, 4}, {5, 5}, {6, 4}}, true)
                        .line(20, 20)
                        .take();
  const DrawingRun once = Draw(pic);
  const int32_t answers[] = {1, -1, 2, INT32_MIN, INT32_MAX};
  for (uint32_t mask = 0; mask < 32; mask++) {
    SCOPED_TRACE(mask);
    Instance t(pic);
    t.rec.pauseAfter = [&](uint64_t n) {
      return (mask >> (n - 1) & 1) != 0 ? answers[n - 1] : 0;
    };
    ASSERT_EQ(t.start(), 0);
    int reads = 0;
    while (!t.rec.ended && reads < 10) {
      const size_t from = t.rec.calls.size();
      EXPECT_EQ(Api().streamRead(t.s.handle(), t.s.proc()), 0);
      reads++;
      // The call: the preamble, then up to a pause or the end.
      ASSERT_GE(t.rec.calls.size(), from + 5);
      EXPECT_EQ(t.rec.calls[from].code, SO_ATTR_BKMODE);
      EXPECT_EQ(t.rec.calls[from + 1].code, SO_ATTR_PEN);
      EXPECT_EQ(t.rec.calls[from + 2].code, SO_ATTR_FONT);
      EXPECT_EQ(t.rec.calls[from + 3].code, SO_ATTR_BRUSH);
      for (size_t i = from; i + 1 < t.rec.calls.size(); i++) {
        const Call &c = t.rec.calls[i];
        EXPECT_FALSE(c.routine == SO_BREAK && (c.code == 2 || c.answer != 0))
            << "call " << i << " does not end the read call";
      }
      const Call &last = t.rec.calls.back();
      EXPECT_EQ(last.routine, SO_BREAK);
      EXPECT_TRUE(last.code == 2 || last.answer != 0);
    }
    EXPECT_EQ(reads, __builtin_popcount(mask) + 1);
    EXPECT_TRUE(test::DrawingOf(t.rec.calls) == once.drawing);
  }
}

} // namespace
} // namespace rorar::test
