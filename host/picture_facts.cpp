/*
 * Sorts each call by routine and code and folds it into the caller's PictureFacts: objects are
 * tallied, and the points of lines, polygons and texts widen one box. The counter itself keeps
 * just the last brush colour. Calls must therefore come in drawing order.
 */
#include "picture_facts.h"

#include <algorithm>

#include "output_routines.h"
#include "pic_format.h"

namespace rorar::host {

void FactsCounter::add(int routine, int32_t code, const uint8_t *bytes,
                       size_t size) {
  if (routine == SO_VECTORATTR && code == SO_ATTR_BRUSH) {
    // Every read call sends the brush again; only a new colour counts.
    uint32_t colour = RecordAs<BrushRecord>(bytes, size).color;
    // The first brush only sets the colour to compare with: red, red, blue counts one change.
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
  // The first point makes the box; starting from Bounds' zeros would pull the origin into it.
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

} // namespace rorar::host
