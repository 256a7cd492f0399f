// The viewer host: the filter loaded with dlopen and driven through its
// routine table, the drawing model and its SVG writer, the pause protocol
// with checkpoints, the file objects over real files and pipes, and the
// JSON trace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <unistd.h>

#include "drawing.h"
#include "ending.h"
#include "inputfile.h"
#include "loaded.h"
#include "loader.h"
#include "memfile.h"
#include "open_input.h"
#include "picbuild.h"
#include "picture.h"
#include "posixfile.h"
#include "reading.h"
#include "session.h"
#include "svg.h"
#include "text_geometry.h"
#include "trace_json.h"

using namespace rorar::host;
using rorar::test::Checkpoint;
using rorar::test::DrawingOf;
using rorar::test::DrawnObject;
using rorar::test::LoadedApi;
using rorar::test::MemFile;
using rorar::test::PicBuilder;
using rorar::test::PictureFor;
using rorar::test::PictureOf;
using rorar::test::Read;
using rorar::test::Reading;
using rorar::test::ReadOptions;
using rorar::test::ReadPicture;
using rorar::test::Sample;
using Points = std::vector<std::pair<int, int>>;

namespace {

std::string Slurp(const std::string &path) {
  std::string bytes;
  rorar::test::FileBytes(path, &bytes);
  return bytes;
}

const char *kSamples[] = {"bar.pic", "pie.pic", "line.pic", "text.pic"};

// Geometry and texts: the object codes and records, without the attributes.
std::vector<std::pair<int32_t, std::vector<uint8_t>>>
Geometry(const std::vector<Call> &calls) {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> out;
  for (const DrawnObject &o : DrawingOf(calls)) {
    out.emplace_back(o.code, o.record);
  }
  return out;
}

} // namespace

TEST(Loader, TakesEveryEntryFromTheTableAndFindsPicId) {
  std::string error;
  auto filter = LoadedFilter::open(RORAR_FILTER_PATH, &error);
  ASSERT_TRUE(filter) << error;
  ASSERT_NE(filter->picId(), nullptr);
  EXPECT_EQ(filter->picId()->id, VW_FILEID_LOTUS_PIC);
  EXPECT_STREQ(filter->picId()->name, "Lotus PIC");
  EXPECT_FALSE(LoadedFilter::open("/nonexistent/librorar_udi.so", &error));
  EXPECT_FALSE(error.empty());
}

// Small fixtures against their SVG, written by this suite when
// RORAR_UPDATE_GOLDEN is set.
struct GoldenCase {
  const char *name;
  std::vector<uint8_t> pic;
};

TEST(Svg, SmallFixturesMatchTheirGoldenFiles) {
  const GoldenCase cases[] = {
      {"lines", PicBuilder()
                    .color(4)
                    .move(100, 100)
                    .line(3100, 100)
                    .line(1600, 2200)
                    .end()
                    .take()},
      {"polygons",
       PicBuilder()
           .color(2)
           .polygon({{100, 100}, {1500, 100}, {1500, 1100}, {100, 1100}})
           .color(1)
           .polygon({{1700, 100}, {3000, 1100}, {3000, 100}, {1700, 1100}},
                    true)
           .end()
           .take()},
      {"texts", PicBuilder()
                    .textSize(0, 200)
                    .move(1600, 2000)
                    .text(0x04, "Title <&> \"q\"")
                    .move(200, 1000)
                    .text(0x15, "up") // 2700: reads upwards
                    .move(3000, 600)
                    .text(0x06, "\xE9t\xE9 \x01")
                    .end()
                    .take()},
  };
  bool update = std::getenv("RORAR_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase &c : cases) {
    std::string svg = SvgOf(PictureFor(c.pic));
    std::string path = std::string(RORAR_GOLDEN) + "/" + c.name + ".svg";
    if (update) {
      std::ofstream(path, std::ios::binary) << svg;
    }
    EXPECT_EQ(svg, Slurp(path)) << c.name;
  }
}

// Sizes and the coordinates of placed texts are written to two decimals
// at most, in the C locale, with no exponent, which every renderer reads.
// The document's title: the centred texts across the top of the page, in
// drawing order; not the axis titles, the legends or an empty subtitle.
TEST(Svg, TitleFromTheTopCentredTexts) {
  std::string svg = SvgOf(PictureFor(PicBuilder()
                                         .textSize(0, 120)
                                         .move(1599, 2310)
                                         .text(0x02, "Sales & costs")
                                         .textSize(0, 60)
                                         .move(1599, 2110)
                                         .text(0x04, "")
                                         .move(1599, 2110)
                                         .text(0x04, "1987")
                                         .move(1599, 120)
                                         .text(0x02, "Year")
                                         .move(0, 1190)
                                         .text(0x12, "Units")
                                         .end()
                                         .take()));
  EXPECT_NE(svg.find("<title>Sales &amp; costs \u2014 1987</title>\n</svg>"),
            std::string::npos)
      << svg;
}

TEST(Svg, NumbersToTwoDecimals) {
  const struct {
    double v;
    const char *written;
  } cases[] = {{0, "0"},
               {-0.0, "0"},
               {-0.001, "0"},
               {7, "7"},
               {-7, "-7"},
               {240, "240"},
               {999999999, "999999999"},
               {1e9, "1000000000"},
               {-1e9, "-1000000000"},
               {4294967296.0, "4294967296"},
               {2.5, "2.5"},
               {-0.25, "-0.25"},
               {1234.5678, "1234.57"},
               {0.0001234, "0"},
               {1e-7, "0"},
               {123456.5, "123456.5"},
               {54.179, "54.18"},
               {2.999, "3"}};
  for (const auto &c : cases) {
    Picture p;
    Shape text;
    text.kind = Shape::Text;
    text.size = c.v;
    text.text = "x";
    p.shapes.push_back(text);
    std::string want = std::string("font-size=\"") + c.written + "\"";
    EXPECT_NE(SvgOf(p).find(want), std::string::npos) << want;
  }
}

TEST(Picture, ReadsTheRecordsByTheHostConventions) {
  Picture p =
      PictureFor(PicBuilder()
                     .color(12) // 0x5555FF: red 0xFF, green 0x55, blue 0x55
                     .move(10, 20)
                     .line(30, 40)
                     .polygon({{0, 0}, {10, 0}, {10, 10}})
                     .color(9)
                     .polygon({{0, 0}, {10, 0}, {10, 10}}, true)
                     .textSize(0, 300)
                     .move(500, 600)
                     .text(0x38, "x") // 90 degrees, right and bottom
                     .end()
                     .take());
  EXPECT_EQ(p.frame.left, 0);
  EXPECT_EQ(p.frame.top, 2311);
  EXPECT_EQ(p.frame.right, 3200);
  EXPECT_TRUE(p.frame.yUp());
  EXPECT_DOUBLE_EQ(p.frame.inchesWide(), 3200.0 / 600);
  ASSERT_EQ(p.shapes.size(), 4u);
  EXPECT_EQ(CssColor(p.shapes[0].pen), "#ff5555");
  EXPECT_EQ(p.shapes[0].points, (std::vector<Point>{{10, 20}, {30, 40}}));
  // Opcode 0x30 fills even-odd, 0xD0 non-zero with a black outline.
  EXPECT_TRUE(p.shapes[1].evenOdd);
  EXPECT_EQ(p.shapes[1].pen, p.shapes[1].brush);
  EXPECT_FALSE(p.shapes[2].evenOdd);
  EXPECT_EQ(p.shapes[2].pen, 0u);
  EXPECT_EQ(CssColor(p.shapes[2].brush), "#5555ff");
  const Shape &t = p.shapes[3];
  EXPECT_EQ(t.kind, Shape::Text);
  // A positive height is the character cell: Liberation Serif's ascent and
  // descent are 2268 of its 2048 units to the em.
  EXPECT_DOUBLE_EQ(t.size, 300 * 2048.0 / 2268);
  EXPECT_EQ(t.angle, 90);
  EXPECT_EQ(t.halign, HAlign::Right);
  EXPECT_EQ(t.valign, VAlign::Bottom);
  EXPECT_EQ(t.family, "Liberation Serif, Times New Roman, Times, serif");
  EXPECT_EQ(p.lines, 1u);
  EXPECT_EQ(p.polygons, 2u);
  EXPECT_EQ(p.texts, 1u);
}

// One rule of size for every writer: a positive height is the character
// cell, a negative one the em, 0 the filter's default cell of 240; the cell
// by the metrics of the first family of the list that has known ones.
TEST(TextGeometry, FontHeightToEm) {
  const double serif = 2268.0 / 2048, sans = 2288.0 / 2048,
               mono = 2320.0 / 2048;
  const struct {
    int height;
    const char *families;
    double em;
  } cases[] = {
      {60, "Liberation Serif, Times New Roman, Times, serif", 60 / serif},
      {-60, "Liberation Serif, serif", 60},
      {0, "serif", 240 / serif},
      {100, "Arial, sans-serif", 100 / sans},
      {100, "'No Such Face', Courier New, monospace", 100 / mono},
      {100, "cursive", 100 / serif},
      {-32768, "fantasy", 32768},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(EmOfHeight(c.height, c.families), c.em)
        << c.height << " " << c.families;
  }
}

// Where a text stands: its point on the page, its baseline below the
// point by the ascent when aligned at the top and above it by the descent
// when aligned at the bottom, in its own turned frame, and the share of
// its advance before the point.
TEST(TextGeometry, PlacementForEachAlignmentAndTurn) {
  Frame f; // 3200 by 2311, Y upwards
  Shape s;
  s.kind = Shape::Text;
  s.at = {100, 2311 - 200};
  s.size = 2048; // one font unit a frame unit
  s.family = "Liberation Serif, serif";
  const struct {
    HAlign h;
    VAlign v;
    double angle, baseline, anchor, turn;
  } cases[] = {
      {HAlign::Left, VAlign::Top, 0, 1825, 0, 0},
      {HAlign::Right, VAlign::Top, 0, 1825, 1, 0},
      {HAlign::Centre, VAlign::Bottom, 0, -443, 0.5, 0},
      {HAlign::Centre, VAlign::Top, 270, 1825, 0.5, 270},
      {HAlign::Left, VAlign::Bottom, 90, -443, 0, 90},
  };
  for (const auto &c : cases) {
    s.halign = c.h;
    s.valign = c.v;
    s.angle = c.angle;
    TextPlacement p = PlaceText(f, s);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 200);
    EXPECT_EQ(p.em, 2048);
    EXPECT_DOUBLE_EQ(p.ascent, 1825);
    EXPECT_DOUBLE_EQ(p.descent, 443);
    EXPECT_DOUBLE_EQ(p.baseline, c.baseline) << c.angle;
    EXPECT_EQ(p.anchor, c.anchor);
    EXPECT_EQ(p.turn, c.turn);
  }
  // A frame with Y downwards turns the other way.
  f.top = 0;
  f.bottom = 2311;
  s.angle = 90;
  EXPECT_EQ(PlaceText(f, s).turn, -90);
}

TEST(Picture, FamilyFromFaceOrPitchAndFamily) {
  // No quotes unless a name needs them: ImageMagick and GraphicsMagick
  // read no quoted list.
  const std::string serif = "Liberation Serif, Times New Roman, Times, serif",
                    sans = "Liberation Sans, Arial, Helvetica, sans-serif",
                    mono = "Liberation Mono, Courier New, Courier, monospace";
  struct {
    const char *face;
    uint8_t pitchAndFamily;
    std::string family;
  } cases[] = {{"", 16, serif},
               {"", 0x22, sans},
               {"", 0x31, mono},
               {"", 0x01, mono},
               {"", 0x00, sans},
               {"", 0x40, "cursive"},
               {"Courier", 16, "Courier, " + serif},
               {"Gill Sans MT", 16, "Gill Sans MT, " + serif},
               {"-x-Font", 16, "-x-Font, " + serif},
               {"serif", 0x20, "'serif', " + sans},
               {"3D Font", 16, "'3D Font', " + serif},
               {"Two  Spaces", 16, "'Two  Spaces', " + serif},
               {"Caf\xC3\xA9", 16, "'Caf\xC3\xA9', " + serif},
               {"O'Brien \\", 0x20, "'O\\'Brien \\\\', " + sans}};
  for (const auto &c : cases) {
    EXPECT_EQ(FamilyOf(c.face, c.pitchAndFamily), c.family)
        << int(c.pitchAndFamily);
  }
}

// The drawing does not depend on where the reading paused, nor on whether
// the calls are kept or drawn as they come.
TEST(Pauses, SameDrawingWhetherPausingAfterEveryObjectEveryNOrNever) {
  for (const char *name : kSamples) {
    std::vector<uint8_t> pic = Sample(name);
    Reading never = Read(pic, 0);
    ASSERT_TRUE(never.ok() && never.ended) << name;
    EXPECT_EQ(never.readCalls, 1u);
    std::string svg = SvgOf(PictureOf(never.calls));
    for (uint64_t every : {1, 3, 256}) {
      Reading r = Read(pic, every);
      ASSERT_TRUE(r.ended) << name;
      EXPECT_EQ(DrawingOf(r.calls), DrawingOf(never.calls))
          << name << " every " << every;
      EXPECT_EQ(SvgOf(PictureOf(r.calls)), svg) << name << " every " << every;
      // Written as the calls come, with none kept: the same document.
      MemFile file(pic);
      StringSink written;
      SvgWriter writer(written);
      PictureMaker maker(writer);
      ReadOptions streamed;
      streamed.pauseEvery = every;
      streamed.record = false;
      streamed.observe = [&maker](int routine, int32_t code,
                                  const uint8_t *bytes, size_t size) {
        maker.add(routine, code, bytes, size);
      };
      Reading s = ReadPicture(LoadedApi(), file.file(), streamed);
      EXPECT_TRUE(s.ended && s.calls.empty() && s.checkpoints.empty()) << name;
      maker.finish();
      std::string error;
      EXPECT_TRUE(writer.finish(&error)) << error;
      EXPECT_EQ(written.text, svg) << name << " every " << every;
      uint64_t objects = 0;
      for (const Call &c : never.calls) {
        objects += c.routine == SO_BREAK && c.code == SO_BREAK_OBJECT;
      }
      EXPECT_EQ(r.checkpoints.size(), objects / every) << name;
    }
  }
}

// Memory running out in an output routine is never thrown through the
// filter: the reading stops at the next break, with what was kept so far,
// for output routines that keep the calls and for those that only observe them,
// pausing or not.
TEST(Pauses, MemoryRunningOutInAnOutputRoutineStopsTheReading) {
  PicBuilder b;
  for (int i = 0; i < 2000; i++) {
    b.line(i, i);
  }
  std::vector<uint8_t> pic = b.end().take();
  for (bool record : {true, false}) {
    for (uint64_t every : {0, 1, 256}) {
      MemFile file(pic);
      size_t seen = 0;
      ReadOptions o;
      o.pauseEvery = every;
      o.record = record;
      o.observe = [&seen](int, int32_t, const uint8_t *, size_t) {
        if (++seen == 1000) {
          throw std::bad_alloc();
        }
      };
      Reading r = ReadPicture(LoadedApi(), file.file(), o);
      SCOPED_TRACE(testing::Message()
                   << "record " << record << " every " << every);
      EXPECT_TRUE(r.failed);
      EXPECT_FALSE(r.ended);
      EXPECT_EQ(r.calls.size(), record ? 999u : 0u);
      // Nothing after the failed call was seen, and the read call in which
      // it failed was the last: the section's two calls come first, then
      // each read call sends four attributes before its lines.
      EXPECT_EQ(seen, 1000u);
      EXPECT_EQ(r.readCalls, every == 0 ? 1u : every == 1 ? 167u : 2u);
    }
  }
}

// Restoring any checkpoint and reading on gives the rest of the drawing's
// geometry and texts exactly; pen, brush and font are the instance's own.
TEST(Pauses, RestoringAnyCheckpointReproducesTheRestOfTheDrawing) {
  for (const char *name : kSamples) {
    MemFile file(Sample(name));
    rorar::test::RecordingRoutines rec;
    rec.pauseAfter = [](uint64_t) { return 1; };
    rorar::test::TestSession s(LoadedApi(), file.file(), rec);
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.open(), 0);
    s.section();
    std::vector<Checkpoint> cps;
    while (!s.readOnce()) {
      Checkpoint cp;
      cp.save = s.checkpoint();
      cp.calls = rec.calls.size();
      cps.push_back(cp);
    }
    std::vector<Call> all = rec.calls;
    ASSERT_GT(cps.size(), 10u) << name;
    for (const Checkpoint &cp : cps) {
      rec.clear();
      s.restore(cp.save);
      rorar::test::ReadToEnd(s, rec);
      ASSERT_TRUE(rec.ended);
      std::vector<Call> rest(all.begin() + static_cast<long>(cp.calls),
                             all.end());
      EXPECT_EQ(Geometry(rec.calls), Geometry(rest))
          << name << " from call " << cp.calls;
    }
  }
}

TEST(Ending, TellsTheOpcodeThatEndedThePictureAndWhere) {
  struct {
    const char *what;
    std::vector<uint8_t> pic;
    EndKind kind;
    int opcode;
    int64_t offset; // -1: the file size
  } cases[] = {
      {"end opcode", PicBuilder().move(1, 2).end(0x60).take(),
       EndKind::EndOpcode, 0x60, 22},
      {"end opcode 0x6F, data after it",
       PicBuilder().end(0x6F).line(1, 1).take(), EndKind::EndOpcode, 0x6F, 17},
      {"unknown opcode", PicBuilder().line(5, 5).byte(0x00).line(6, 6).take(),
       EndKind::UnknownOpcode, 0x00, 22},
      {"opcode 0xFF", PicBuilder().byte(0xFF).take(), EndKind::UnknownOpcode,
       0xFF, 17},
      {"no end opcode", PicBuilder().line(5, 5).take(), EndKind::EndOfFile, -1,
       -1},
      {"cut inside an operand",
       PicBuilder().line(5, 5).byte(0xA2).byte(1).take(), EndKind::EndOfFile,
       -1, -1},
      {"header only", PicBuilder().take(), EndKind::NeverStarted, -1, -1},
  };
  for (const auto &c : cases) {
    Reading r = Read(c.pic);
    ASSERT_TRUE(r.ended) << c.what;
    int64_t size = static_cast<int64_t>(c.pic.size());
    Ending e = EndingOf(r.endPosition, size, [&](int64_t at) {
      return at >= 0 && at < size ? c.pic[static_cast<size_t>(at)] : -1;
    });
    EXPECT_EQ(e.kind, c.kind) << c.what;
    EXPECT_EQ(e.opcode, c.opcode) << c.what;
    EXPECT_EQ(e.offset, c.offset < 0 ? size : c.offset) << c.what;
    EXPECT_EQ(e.early(), c.kind != EndKind::EndOpcode) << c.what;
  }
}

class PosixFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pictool-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    Write("a.pic", "0123456789");
    Write("b.dat", "related");
  }
  void TearDown() override {
    for (const char *n : {"a.pic", "b.dat"}) {
      unlink((dir_ + "/" + n).c_str());
    }
    rmdir(dir_.c_str());
  }
  void Write(const char *name, const std::string &text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string dir_;
};

// Reads, seeks and tells through the slots of a file that holds
// "0123456789".
void ExpectReadsSeeksAndTells(InputFile *f) {
  BlockFile *b = f->file();
  EXPECT_EQ(f->size(), 10);
  char buf[16] = {};
  uint32_t got = 99;
  EXPECT_EQ(b->SeekRtn(b, VwSeekSet, 4), 0);
  EXPECT_EQ(b->ReadRtn(b, buf, 16, &got), 0);
  EXPECT_EQ(got, 6u); // the end of the file comes first
  EXPECT_STREQ(buf, "456789");
  EXPECT_EQ(b->ReadRtn(b, buf, 16, &got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(b->SeekRtn(b, VwSeekEnd, -3), 0);
  int32_t at = -1;
  EXPECT_EQ(b->TellRtn(b, &at), 0);
  EXPECT_EQ(at, 7);
  EXPECT_NE(b->SeekRtn(b, VwSeekSet, -1), 0);
  EXPECT_EQ(f->byteAt(9), '9');
  EXPECT_EQ(f->byteAt(10), -1);
}

TEST_F(PosixFileTest, ReadsSeeksAndTells) {
  std::string error;
  auto f = PosixFile::open(dir_ + "/a.pic", &error);
  ASSERT_TRUE(f) << error;
  ExpectReadsSeeksAndTells(f.get());
  BlockFile *b = f->file();
  EXPECT_EQ(b->CloseRtn(b), 0);
  EXPECT_TRUE(f->closed());

  EXPECT_FALSE(PosixFile::open(dir_ + "/missing", &error));
  EXPECT_FALSE(PosixFile::open(dir_, &error)); // a directory
}

TEST_F(PosixFileTest, OpenRelatedFindsTheBaseNameBesideTheAskingFile) {
  std::string error;
  auto f = PosixFile::open(dir_ + "/a.pic", &error);
  ASSERT_TRUE(f) << error;
  RelatedFileRecord record{};
  record.file = f->file();
  struct {
    const char *base;
    bool opens;
  } cases[] = {{"b.dat", true},
               {"missing", false},
               {"../a.pic", false},
               {"..", false},
               {"", false}};
  for (const auto &c : cases) {
    std::strncpy(record.baseName, c.base, sizeof record.baseName - 1);
    BlockFile *opened = nullptr;
    int32_t result = f->file()->OpenRtn(&opened, OpenRelated, &record, 1);
    EXPECT_EQ(result == 0, c.opens) << c.base;
    if (result == 0) {
      char buf[8] = {};
      uint32_t got = 0;
      EXPECT_EQ(opened->ReadRtn(opened, buf, 7, &got), 0);
      EXPECT_STREQ(buf, "related");
      EXPECT_EQ(opened->CloseRtn(opened), 0); // frees it
    }
  }
  // By name: the name as given.
  std::string byName = dir_ + "/b.dat";
  BlockFile *opened = nullptr;
  ASSERT_EQ(f->file()->OpenRtn(&opened, OpenByName, byName.c_str(), 1), 0);
  EXPECT_EQ(opened->CloseRtn(opened), 0);
  EXPECT_NE(f->file()->OpenRtn(&opened, 5, byName.c_str(), 1), 0);
}

// An input that cannot be read at random is held in memory, and then reads,
// seeks and tells as a file does; past the cap it is refused.
TEST(InputFile, APipeIsHeldInMemoryUpToTheCap) {
  for (size_t cap : {size_t{10}, size_t{9}}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "0123456789", 10), 10);
    close(ends[1]);
    std::string error;
    std::unique_ptr<InputFile> f =
        OpenInput("/dev/fd/" + std::to_string(ends[0]), cap, &error);
    close(ends[0]);
    if (cap < 10) {
      EXPECT_FALSE(f);
      EXPECT_EQ(error.rfind("more than 9 bytes, ", 0), 0u) << error;
      continue;
    }
    ASSERT_TRUE(f) << error;
    ExpectReadsSeeksAndTells(f.get());
    BlockFile *b = f->file();
    RelatedFileRecord record{};
    record.file = b;
    std::strncpy(record.baseName, "a.pic", sizeof record.baseName - 1);
    BlockFile *opened = nullptr;
    EXPECT_NE(b->OpenRtn(&opened, OpenRelated, &record, 1), 0);
    EXPECT_EQ(b->CloseRtn(b), 0);
  }
}

TEST(Trace, OneJsonObjectPerCallWithTheFieldsDecoded) {
  Reading r = Read(PicBuilder()
                       .color(4)
                       .line(1, -2)
                       .polygon({{1, 2}, {3, 4}}, true)
                       .text(0x05, "a\"\\\xE9")
                       .end()
                       .take());
  std::vector<std::string> lines;
  for (const Call &c : r.calls) {
    lines.push_back(JsonOf(c));
  }
  auto has = [&](const std::string &want) {
    for (const std::string &l : lines) {
      if (l == want) {
        return true;
      }
    }
    ADD_FAILURE() << "no line " << want;
    return false;
  };
  EXPECT_EQ(lines.front(), "{\"routine\":\"section\",\"id\":26,\"type\":6}");
  has("{\"routine\":\"attribute\",\"id\":53,\"code\":263,\"name\":"
      "\"backgroundMode\",\"size\":2,\"value\":1}");
  has("{\"routine\":\"attribute\",\"id\":53,\"code\":257,\"name\":\"pen\","
      "\"size\":12,\"style\":0,\"width1\":1,\"width2\":1,\"unused\":0,"
      "\"color\":\"0x000000AA\"}");
  has("{\"routine\":\"object\",\"id\":52,\"code\":773,\"name\":\"line\","
      "\"size\":8,\"x1\":0,\"y1\":0,\"x2\":1,\"y2\":-2}");
  has("{\"routine\":\"object\",\"id\":52,\"code\":787,\"name\":\"points\","
      "\"size\":8,\"points\":[[1,2],[3,4]]}");
  has("{\"routine\":\"object\",\"id\":52,\"code\":776,\"name\":"
      "\"endPolygon\",\"size\":0,\"record\":null}");
  has("{\"routine\":\"attribute\",\"id\":53,\"code\":259,\"name\":"
      "\"fillMode\",\"size\":2,\"value\":2}");
  has("{\"routine\":\"object\",\"id\":52,\"code\":786,\"name\":\"text\","
      "\"size\":12,\"x\":1,\"y\":-2,\"align\":0,\"count\":4,\"text\":"
      "\"a\\\"\\\\\\u00e9\"}");
  has("{\"routine\":\"break\",\"id\":13,\"code\":2,\"zero\":0,\"answer\":0}");
  // With the bytes: the line record in native order.
  Call line;
  for (const Call &c : r.calls) {
    if (c.code == SO_OBJ_LINE) {
      line = c;
    }
  }
  std::string raw = JsonOf(line, true);
  LineRecord l{0, 0, 1, -2};
  std::string hex;
  for (size_t i = 0; i < sizeof l; i++) {
    char h[4];
    std::snprintf(h, sizeof h, "%02x", reinterpret_cast<uint8_t *>(&l)[i]);
    hex += h;
  }
  EXPECT_NE(raw.find(",\"bytes\":\"" + hex + "\"}"), std::string::npos) << raw;
}
