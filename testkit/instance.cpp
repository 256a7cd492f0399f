/*
 * Builds a filter session on a memory file and lets a test start, save, move and finish the
 * reading, with the calls recorded in one shared recorder.
 */
#include "instance.h"

#include <cstring>

#include "linked.h"

namespace rorar::test {

Instance::Instance(std::vector<uint8_t> pic)
    : file(std::move(pic)), s(Api(), file.file(), rec) {
  // Done before any open, so that bytes the open leaves alone still read 0xEE.
  std::memset(&s.info(), 0xEE, sizeof(FilterInfo));
}

std::array<uint8_t, sizeof(FilterInfo)> Instance::info() {
  std::array<uint8_t, sizeof(FilterInfo)> bytes;
  std::memcpy(bytes.data(), &s.info(), bytes.size());
  return bytes;
}

int32_t Instance::start() {
  int32_t result = s.open();
  // After a failed open the calls and the file log are kept for inspection.
  if (result == VW_OK) {
    s.section();
    rec.clear();
    file.clearLog();
  }
  return result;
}

PicSave Instance::saved() const {
  PicSave save{};
  Api().getData(&save, s.proc());
  return save;
}

void Instance::seekTo(int32_t position) {
  // Only the position changes; the rest of the record is the current state.
  PicSave save = saved();
  save.position = position;
  s.restore(save);
}

std::vector<test::DrawnObject> Instance::drawRest() {
  rec.clear();
  ReadToEnd(s, rec);
  return test::DrawingOf(rec.calls);
}

} // namespace rorar::test
