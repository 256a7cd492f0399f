#include "picture_facts.h"

#include <algorithm>
#include <cstdio>

#include "pic_format.h"
#include "recorder.h"

namespace rorar::host {

void PictureFacts::endAs(const Ending &e, int64_t size) {
  const int64_t headerEnd = static_cast<int64_t>(sizeof kPicHeader);
  offset = e.offset;
  opcode = e.opcode;
  switch (e.kind) {
  case Ending::EndOpcode:
    ended = Ended::EndOpcode;
    break;
  case Ending::OtherOpcode:
    ended = Ended::UnknownOpcode;
    break;
  case Ending::EndOfFile:
    ended = size <= headerEnd ? Ended::NeverStarted : Ended::EndOfFile;
    break;
  }
}

void PictureFacts::neverStarted(int64_t size) {
  *this = PictureFacts();
  offset = std::min(size, static_cast<int64_t>(sizeof kPicHeader));
}

void FactsCounter::add(int routine, int32_t code, const uint8_t *bytes,
                       size_t size) {
  if (routine == SO_VECTORATTR && code == SO_ATTR_BRUSH) {
    // Every read call sends the brush again; only a new colour counts.
    uint32_t colour = RecordAs<BrushRecord>(bytes, size).color;
    if (brushSeen_ && colour != brush_) {
      facts_->colourChanges++;
    }
    brush_ = colour;
    brushSeen_ = true;
  } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_LINE) {
    LineRecord l = RecordAs<LineRecord>(bytes, size);
    facts_->lines++;
    take(l.x1, l.y1);
    take(l.x2, l.y2);
  } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_BEGINPOLYGON) {
    facts_->polygons++;
  } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_POINTS) {
    for (size_t i = 0; i + sizeof(PointItem) <= size; i += sizeof(PointItem)) {
      PointItem p = RecordAs<PointItem>(bytes + i, sizeof(PointItem));
      take(p.x, p.y);
    }
  } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_TEXT) {
    TextHead h = RecordAs<TextHead>(bytes, size);
    facts_->texts++;
    take(h.x, h.y);
  }
}

void FactsCounter::take(int x, int y) {
  if (!facts_->bounds) {
    facts_->bounds = Bounds{x, y, x, y};
    return;
  }
  Bounds &b = *facts_->bounds;
  b.left = std::min(b.left, x);
  b.right = std::max(b.right, x);
  b.bottom = std::min(b.bottom, y);
  b.top = std::max(b.top, y);
}

const char *EndedName(Ended e) {
  switch (e) {
  case Ended::EndOpcode:
    return "end-opcode";
  case Ended::UnknownOpcode:
    return "unknown-opcode";
  case Ended::EndOfFile:
    return "end-of-file";
  case Ended::NeverStarted:
    break;
  }
  return "never-started";
}

std::string DescribeEnded(const PictureFacts &f) {
  char opcode[8];
  std::snprintf(opcode, sizeof opcode, "0x%02X", f.opcode & 0xFF);
  std::string at = " at offset " + std::to_string(f.offset);
  switch (f.ended) {
  case Ended::EndOpcode:
    return std::string("end-of-data opcode ") + opcode + at;
  case Ended::UnknownOpcode:
    return std::string("unknown opcode ") + opcode + at;
  case Ended::EndOfFile:
    return "cut off by the end of the file" + at;
  case Ended::NeverStarted:
    break;
  }
  return "never started: no picture after the header" + at;
}

void AddFactsJson(JsonObject *j, const PictureFacts &f) {
  auto count = [](uint64_t n) { return static_cast<long long>(n); };
  j->raw("counts", JsonObject()
                       .num("lines", count(f.lines))
                       .num("polygons", count(f.polygons))
                       .num("texts", count(f.texts))
                       .num("colourChanges", count(f.colourChanges))
                       .done());
  if (f.bounds) {
    j->raw("bounds", JsonObject()
                         .num("left", f.bounds->left)
                         .num("bottom", f.bounds->bottom)
                         .num("right", f.bounds->right)
                         .num("top", f.bounds->top)
                         .done());
  } else {
    j->null("bounds");
  }
  JsonObject ending;
  ending.str("kind", EndedName(f.ended)).num("offset", f.offset);
  if (f.ended == Ended::EndOpcode || f.ended == Ended::UnknownOpcode) {
    ending.num("opcode", f.opcode);
  } else {
    ending.null("opcode");
  }
  j->raw("ending", ending.done());
}

} // namespace rorar::host
