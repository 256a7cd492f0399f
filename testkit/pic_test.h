// pic_test.h - the pieces every picture test is made of: expected calls
// built from native records, the default records of a section, a file-log
// digest, and Draw, which runs a PIC file through the filter three ways and
// requires the same drawing from each.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "drawing.h"
#include "instance.h"
#include "linked.h"
#include "memfile.h"
#include "picbuild.h"
#include "reading.h"
#include "session.h"

namespace rorar::host {
// Failure messages show calls in their one-line form.
inline void PrintTo(const Call &call, std::ostream *os) {
  *os << test::Describe(call);
}
} // namespace rorar::host

namespace rorar::test {

using host::Call;
using Bytes = std::vector<uint8_t>;

// The user value 2 that the output routines install.
constexpr VwUser kTag = 0x5EC0;

// n bytes that differ from their neighbours: 3, 10, 17, ...
inline Bytes Counting(size_t n) {
  Bytes data(n);
  for (size_t i = 0; i < n; i++) {
    data[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  return data;
}

template <typename T> Bytes BytesOf(const T &value) {
  Bytes out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

inline Call MakeCall(int routine, int32_t code, Bytes bytes, bool null) {
  Call call;
  call.routine = routine;
  call.code = code;
  call.size = static_cast<int32_t>(bytes.size());
  call.bytes = std::move(bytes);
  call.null = null;
  return call;
}
template <typename T> Call Attr(int32_t code, const T &record) {
  return MakeCall(SO_VECTORATTR, code, BytesOf(record), false);
}
inline Call Value(int32_t code, int16_t value) { return Attr(code, value); }
template <typename T> Call Obj(int32_t code, const T &record) {
  return MakeCall(SO_VECTOROBJECT, code, BytesOf(record), false);
}
inline Call ObjBytes(int32_t code, Bytes bytes) {
  return MakeCall(SO_VECTOROBJECT, code, std::move(bytes), false);
}
inline Call EndPolygon() {
  return MakeCall(SO_VECTOROBJECT, SO_OBJ_ENDPOLYGON, {}, true);
}
inline Call Break(int32_t code) { return MakeCall(SO_BREAK, code, {}, true); }

// The records as a section start leaves them, and as opcodes change them.
inline PenRecord Pen(VwColor color = 0) {
  PenRecord pen{};
  pen.width1 = 1;
  pen.width2 = 1;
  pen.color = color;
  return pen;
}
inline BrushRecord Brush(VwColor color = 0) {
  BrushRecord brush{};
  brush.color = color;
  return brush;
}
inline FontRecord Font(int16_t height = 0, int16_t angle = 0) {
  FontRecord font{};
  font.height = height;
  font.escapement = angle;
  font.orientation = angle;
  font.weight = 400;
  font.pitchAndFamily = 16;
  return font;
}
inline VectorHeader Header() {
  VectorHeader h{};
  h.size = 20;
  h.top = 2311;
  h.right = 3200;
  h.unitsPerInchX = 600;
  h.unitsPerInchY = 600;
  h.flags = 5;
  h.background = 0x00FFFFFF;
  return h;
}
inline LineRecord Line(int x1, int y1, int x2, int y2) {
  return LineRecord{static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                    static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
}

// The calls that open every read call.
inline std::vector<Call> Preamble(const PenRecord &pen = Pen(),
                                  const FontRecord &font = Font(),
                                  const BrushRecord &brush = Brush()) {
  return {Value(SO_ATTR_BKMODE, 1), Attr(SO_ATTR_PEN, pen),
          Attr(SO_ATTR_FONT, font), Attr(SO_ATTR_BRUSH, brush)};
}
// A colour opcode's two calls.
inline std::vector<Call> Colour(VwColor color) {
  return {Attr(SO_ATTR_PEN, Pen(color)), Attr(SO_ATTR_BRUSH, Brush(color))};
}
// A text record: head and characters, without the terminator.
inline Call Text(int x, int y, uint16_t align, const std::string &chars) {
  TextHead head{static_cast<int16_t>(x), static_cast<int16_t>(y), align,
                static_cast<uint16_t>(chars.size())};
  Bytes bytes = BytesOf(head);
  bytes.insert(bytes.end(), chars.begin(), chars.end());
  return ObjBytes(SO_OBJ_TEXT, bytes);
}
// The three polygon objects.
inline std::vector<Call> Polygon(const std::vector<std::pair<int, int>> &pts) {
  PolygonHeader head{2, static_cast<int16_t>(pts.size())};
  Bytes list;
  for (const auto &[x, y] : pts) {
    Bytes point =
        BytesOf(PointItem{static_cast<int16_t>(x), static_cast<int16_t>(y)});
    list.insert(list.end(), point.begin(), point.end());
  }
  return {Obj(SO_OBJ_BEGINPOLYGON, head), ObjBytes(SO_OBJ_POINTS, list),
          EndPolygon()};
}

// Joins call lists into one expected sequence.
inline std::vector<Call> Seq(std::initializer_list<std::vector<Call>> parts) {
  std::vector<Call> out;
  for (const auto &part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// The file operations of a log in one line: "tell seek(0,17) read(2048)=904".
inline std::string Ops(const std::vector<test::FileOp> &log) {
  std::string out;
  for (const test::FileOp &op : log) {
    if (!out.empty()) {
      out += ' ';
    }
    switch (op.kind) {
    case test::FileOp::Read:
      out += "read(" + std::to_string(op.wanted) +
             ")=" + std::to_string(op.delivered);
      break;
    case test::FileOp::Seek:
      out += "seek(" + std::to_string(op.origin) + "," +
             std::to_string(op.offset) + ")";
      break;
    case test::FileOp::Tell:
      out += "tell";
      break;
    case test::FileOp::Close:
      out += "close";
      break;
    case test::FileOp::Open:
      out += "open(" + std::to_string(op.kind2) + "," + op.name + ")";
      break;
    }
  }
  return out;
}

// The block reader reads only whole blocks at multiples of 4096, each read
// right after a seek from the start to that block.
inline void ExpectBlockReads(const std::vector<test::FileOp> &log) {
  for (size_t i = 0; i < log.size(); i++) {
    const test::FileOp &op = log[i];
    ASSERT_NE(op.kind, test::FileOp::Tell) << "op " << i;
    if (op.kind != test::FileOp::Read) {
      continue;
    }
    EXPECT_EQ(op.wanted, 4096u) << "op " << i;
    ASSERT_GT(i, 0u) << "a read without a seek before it";
    const test::FileOp &seek = log[i - 1];
    EXPECT_EQ(seek.kind, test::FileOp::Seek) << "op " << i;
    EXPECT_EQ(seek.origin, 0u) << "op " << i;
    EXPECT_EQ(seek.offset % 4096, 0) << "op " << i;
    EXPECT_EQ(op.position, seek.offset) << "op " << i;
  }
}

// What a picture drew.
struct DrawingRun {
  std::vector<Call> calls;                // all read calls of the one-go run
  std::vector<test::DrawnObject> drawing; // the same as objects
  std::vector<test::FileOp> fileLog;      // from open to the end
};

// How Draw reads a picture.
enum class Way { OneGo, PauseEach, RestoreEach };

// Opens the file, starts the section and reads the picture to its end in
// one of the three ways; gives the calls of the read calls.
inline DrawingRun ReadOneWay(const Bytes &pic, Way way) {
  DrawingRun out;
  test::MemFile file(pic);
  test::RecordingRoutines rec;
  test::TestSession s(Api(), file.file(), rec);
  EXPECT_TRUE(s.ok());
  if (!s.ok()) {
    return out;
  }
  EXPECT_EQ(s.open(), 0);
  s.section();
  rec.clear();
  if (way != Way::OneGo) {
    rec.pauseAfter = [](uint64_t) { return 1; };
  }
  uint64_t calls = test::ReadToEnd(s, rec, way == Way::RestoreEach, 100000);
  EXPECT_TRUE(rec.ended);
  EXPECT_EQ(rec.endBreaks, 1u);
  EXPECT_EQ(calls, way == Way::OneGo ? 1 : rec.objects + 1);
  for (const Call &call : rec.calls) {
    EXPECT_EQ(call.user1, reinterpret_cast<VwUser>(&rec));
    EXPECT_EQ(call.user2, kTag);
    EXPECT_EQ(call.zero, 0);
  }
  ExpectBlockReads(file.log);
  out.calls = rec.calls;
  out.drawing = test::DrawingOf(rec.calls);
  out.fileLog = file.log;
  return out;
}

// Reads the picture in one go, with a pause after every object, and with a
// checkpoint taken and restored at every pause; all three must draw the
// same. Gives the one-go run.
inline DrawingRun Draw(const Bytes &pic) {
  DrawingRun once = ReadOneWay(pic, Way::OneGo);
  {
    SCOPED_TRACE("pausing after every object");
    DrawingRun paused = ReadOneWay(pic, Way::PauseEach);
    EXPECT_TRUE(paused.drawing == once.drawing);
  }
  {
    SCOPED_TRACE("restoring a checkpoint at every pause");
    DrawingRun restored = ReadOneWay(pic, Way::RestoreEach);
    EXPECT_TRUE(restored.drawing == once.drawing);
  }
  return once;
}

// The picture after Draw has checked it, for tests that go on to drive a
// session of their own.
inline Bytes Checked(Bytes pic) {
  Draw(pic);
  return pic;
}

} // namespace rorar::test
