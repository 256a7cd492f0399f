/*
 * Runs a move and a line through a whole session (open, section, read to the end) and checks that
 * the one recorded line starts at the moved-to point.
 */
#include <gtest/gtest.h>

#include "drawing.h"
#include "linked.h"
#include "memfile.h"
#include "picbuild.h"
#include "session.h"

using namespace rorar;

TEST(Smoke, LineAfterMove) {
  host::MemFile file(host::PicBuilder().move(10, 20).line(30, 40).end().take());
  host::Recorder rec;
  host::Session s(test::Api(), file.file(), rec);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.open(), 0);
  s.section();
  s.readToEnd();
  ASSERT_TRUE(rec.ended);
  auto drawing = host::DrawingOf(rec.calls);
  ASSERT_EQ(drawing.size(), 1u);
  LineRecord line;
  memcpy(&line, drawing[0].record.data(), sizeof line);
  EXPECT_EQ(line.x1, 10);
  EXPECT_EQ(line.y2, 40);
}
