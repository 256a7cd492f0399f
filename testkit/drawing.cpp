/*
 * Replays a trace in order: attribute calls update one running state, and each object call takes a
 * copy of it along with its own code and bytes. Attributes that no object follows leave no trace
 * in the result.
 */
#include "drawing.h"

#include <cstring>

namespace rorar::test {

std::vector<DrawnObject> DrawingOf(const std::vector<host::Call> &calls) {
  std::vector<DrawnObject> out;
  DrawnObject state;
  for (const host::Call &call : calls) {
    if (call.routine == SO_VECTORATTR) {
      switch (call.code) {
      case SO_ATTR_PEN:
        state.pen = call.bytes;
        break;
      case SO_ATTR_BRUSH:
        state.brush = call.bytes;
        break;
      case SO_ATTR_FONT:
        state.font = call.bytes;
        break;
      case SO_ATTR_POLYFILLMODE:
        state.fillMode = call.as<int16_t>();
        break;
      default:
        break;
      }
    } else if (call.routine == SO_VECTOROBJECT) {
      // A copy, since the attributes stay in force for later objects.
      DrawnObject object = state;
      object.code = call.code;
      object.record = call.bytes;
      out.push_back(std::move(object));
    }
  }
  return out;
}

} // namespace rorar::test
