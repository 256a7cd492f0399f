/*
 * Reads a PIC file through the filter while the host pauses, saves, restores, moves the file or
 * has file calls fail, and returns the first broken rule as text, empty when there is none.
 * CheckInput splits its bytes into settings and file, runs Drive and, if that finds nothing,
 * DriveCharacters. Drive arms the faults, has ReadUnder check the trace of each read call, and
 * then compares the drawing with that of a clean reading, and the clean reading with the plain
 * decoder, whenever FileSeen can tell which bytes were seen.
 */
#include "drive.h"

#include <cstdio>
#include <cstring>

#include "linked.h"
#include "memfile.h"
#include "plain_decoder.h"
#include "reading.h"
#include "rorar_udi.h"
#include "session.h"

namespace rorar::fuzz {

namespace {

using test::Api;

// `index` counts from the start of the whole trace, not from the read call named beside it.
std::string Where(uint64_t call, size_t index, const char *what) {
  char text[128];
  std::snprintf(text, sizeof text, "read call %llu, output call %zu: %s",
                static_cast<unsigned long long>(call), index, what);
  return text;
}

// The calls of one VwStreamRead: the preamble first, then nothing after a
// pause or the end, and every record within its area.
std::string CheckReadCall(const std::vector<host::Call> &calls, size_t from,
                          uint64_t call) {
  static const int32_t kPreamble[4] = {SO_ATTR_BKMODE, SO_ATTR_PEN,
                                       SO_ATTR_FONT, SO_ATTR_BRUSH};
  // Four attribute calls and at least one break. Checked first, so that the loop below stays
  // within the trace.
  if (calls.size() - from < 5) {
    return Where(call, from, "fewer calls than the preamble and a break");
  }
  for (size_t i = 0; i < 4; i++) {
    const host::Call &c = calls[from + i];
    if (c.routine != SO_VECTORATTR || c.code != kPreamble[i]) {
      return Where(call, from + i, "not the attribute preamble");
    }
  }
  for (size_t i = from + 4; i < calls.size(); i++) {
    const host::Call &c = calls[i];
    bool last = i + 1 == calls.size();
    if (c.routine == SO_BREAK) {
      // A nonzero answer is the host asking for a pause. After it, as after the end of the file,
      // the filter must return without another call.
      if (c.code == SO_BREAK_EOF || c.answer != 0) {
        if (!last) {
          return Where(call, i, "calls after the end or a pause");
        }
      } else if (c.code != SO_BREAK_OBJECT) {
        return Where(call, i, "break code other than 2 or 10");
      } else if (last) {
        return Where(call, i, "returned without a pause being asked for");
      }
      continue;
    }
    if (last) {
      return Where(call, i, "returned without break code 2 or a pause");
    }
    if (c.routine != SO_VECTOROBJECT) {
      // Further attribute calls and other routines are allowed here and not examined.
      continue;
    }
    bool fits = true;
    switch (c.code) {
    case SO_OBJ_LINE:
      fits = c.size == sizeof(LineRecord) && !c.null;
      break;
    case SO_OBJ_BEGINPOLYGON:
      fits = c.size == sizeof(PolygonHeader) && !c.null;
      break;
    case SO_OBJ_POINTS:
      // No points at all is accepted, but a part of a point is not.
      fits = c.size >= 0 &&
             c.size <= VW_MAX_POLYGON_POINTS *
                           static_cast<int32_t>(sizeof(PointItem)) &&
             c.size % static_cast<int32_t>(sizeof(PointItem)) == 0;
      break;
    case SO_OBJ_ENDPOLYGON:
      fits = c.size == 0 && c.null;
      break;
    case SO_OBJ_TEXT:
      // The fixed head must be there in full, with fewer than VW_TEXT_AREA bytes after it.
      fits = c.size >= static_cast<int32_t>(sizeof(TextHead)) &&
             c.size < static_cast<int32_t>(sizeof(TextHead)) + VW_TEXT_AREA;
      break;
    default:
      fits = false;
      break;
    }
    if (!fits) {
      return Where(call, i, "object code or size out of range");
    }
  }
  return "";
}

// True when the drawing must equal that of a clean reading of the whole file. Pausing, or
// restoring the place just saved, repeats no object, whereas going back draws some of them twice.
bool SameAsClean(const DriveConfig &config) {
  if (config.policy == Policy::RestoreEarlier || config.tamper != 0) {
    return false; // reads parts of the picture again
  }
  switch (config.fault) {
  case FaultKind::None:
  case FaultKind::Tell:
  case FaultKind::Start:
    return true;
  case FaultKind::Seek:
    // A failed seek leaves the file where the last read left it, which is
    // where the reader goes next unless someone else moved the file.
    return config.policy != Policy::MoveFile;
  // A read that delivers less can cut the picture short; FileSeen works out where.
  case FaultKind::Read:
    return false;
  }
  return false;
}

// The calls of one uninterrupted reading without faults.
std::vector<host::Call> CleanCalls(const std::vector<uint8_t> &file) {
  test::MemFile mem(file);
  test::RecordingRoutines rec;
  test::TestSession s(Api(), mem.file(), rec);
  if (!s.ok() || s.open() != VW_OK) {
    return {};
  }
  s.section();
  test::ReadToEnd(s, rec, false, file.size() + 2);
  return rec.calls;
}

// The same reading by the plain decoder, one byte at a time.
std::vector<host::Call> PlainCalls(const std::vector<uint8_t> &file) {
  test::PlainDecoder plain(file, 0, 0, test::PausePlan{});
  plain.open();
  plain.section();
  plain.readOnce();
  return plain.calls;
}

} // namespace

// The remainder by 8 picks a kind of position and the quotient, 0 to 31, a distance from it. The
// kinds lie below zero, at the limits of int32_t, and around the end of the file or of its last
// block. A tamper of 13 is kind 5 with n = 1, so 1000 past the end.
int32_t TamperedPosition(uint8_t tamper, size_t fileSize) {
  const int32_t size = static_cast<int32_t>(fileSize);
  const int32_t n = tamper / 8;
  switch (tamper % 8) {
  case 0:
    return -1 - n;
  case 1:
    return INT32_MIN + n;
  case 2:
    return INT32_MAX - n;
  case 3:
    return INT32_MAX / 4096 * 4096 - 4096 - n; // the last block allowed
  case 4:
    return INT32_MAX / 4096 * 4096 - 1 - n;
  case 5:
    return size + n * 1000;
  case 6:
    // The start of the 4096-byte block in which the file ends: 8192 for a size of 10000.
    return size / 4096 * 4096 + n;
  default:
    return size - n;
  }
}

DriveConfig ConfigFromBytes(const uint8_t *data, size_t size) {
  // Missing control bytes count as zero, so input of any length gives a usable configuration.
  uint8_t b[kControlBytes] = {};
  for (size_t i = 0; i < kControlBytes && i < size; i++) {
    b[i] = data[i];
  }
  DriveConfig c;
  c.pauses = b[0];
  // This byte holds five settings. 0xB5, for example, gives policy 1, 5 rewinds, persist set,
  // failRead clear and moveCall 2.
  c.policy = static_cast<Policy>(b[1] & 3);
  c.rewinds = static_cast<uint8_t>((b[1] >> 2) & 7);
  c.persist = (b[1] & 0x20) != 0;
  c.failRead = (b[1] & 0x40) != 0;
  // ReadUnder takes 0 as a move before every read call, and 2 as one before the second only.
  c.moveCall = (b[1] & 0x80) != 0 ? 2 : 0;
  uint8_t kind = b[2] & 7;
  // Values 5 to 7 name no fault and become None, which keeps the cast within the enum.
  c.fault = kind <= 4 ? static_cast<FaultKind>(kind) : FaultKind::None;
  c.nth = static_cast<uint32_t>(b[2] >> 3);
  // Up to 255 * 17 = 4335, so that a faulty read may deliver less than a 4096-byte block or all of
  // it. The same byte also gives the file position below.
  c.deliver = static_cast<uint32_t>(b[3]) * 17;
  c.where = static_cast<int32_t>(b[3]) * 61;
  c.tamper = b[4];
  return c;
}

// Checks the character handle against a simple model, the position `at` in the file's bytes,
// through a random mix of seeks, moves and reads. The mix depends on the seed alone, so a failure
// can be repeated. Stops at the first mismatch.
std::string DriveCharacters(const std::vector<uint8_t> &file, uint32_t seed) {
  test::MemFile mem(file);
  CharFile *handle = VwBlockToChar(mem.file());
  if (handle == nullptr) {
    return "no handle";
  }
  const int64_t size = static_cast<int64_t>(file.size());
  uint32_t random = seed * 2654435761u + 1;
  auto next = [&random](uint32_t n) {
    random = random * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a few steps, so they are shifted out. `n` must
    // not be 0.
    return (random >> 8) % n;
  };
  std::string problem;
  int64_t at = 0; // where the next byte comes from
  char text[96];
  for (uint64_t step = 0; step < file.size() + 64 && problem.empty(); step++) {
    uint32_t choice = next(256);
    if (choice < 3) {
      // Seek: origin 0, 1 or 2, to a position from 0 to past the end.
      int64_t target = next(static_cast<uint32_t>(size + 100));
      // One target expressed for each origin: in a file of 100 bytes, at 40 and bound for 70, the
      // offset is 70 from the start, 30 from here or -30 from the end.
      int32_t offset = static_cast<int32_t>(choice == 1   ? target - at
                                            : choice == 2 ? target - size
                                                          : target);
      int32_t result = VwCharSeek(handle, offset, static_cast<int16_t>(choice));
      if (result != 0) {
        std::snprintf(text, sizeof text, "VwCharSeek(%d, %u) from %lld: %d",
                      offset, choice, static_cast<long long>(at), result);
        problem = text;
      }
      at = target;
    } else if (choice == 3 && handle->unread == 0) {
      // Moves the file without telling the handle. `at` stays as it was, so the next byte must
      // still come from where the handle left off.
      mem.moveTo(static_cast<int32_t>(next(static_cast<uint32_t>(size + 1))));
    } else {
      int32_t c = VwTakeChar(handle);
      int32_t expected = at < size ? file[static_cast<size_t>(at)] : -1;
      if (c != expected) {
        std::snprintf(text, sizeof text, "byte at %lld: %d, not %d",
                      static_cast<long long>(at), c, expected);
        problem = text;
      }
      // At the end of the file the position stays put, however often a byte is asked for.
      at += c >= 0 ? 1 : 0;
    }
    if (problem.empty() && VwCharTell(handle) != at) {
      std::snprintf(text, sizeof text, "VwCharTell %d, not %lld",
                    VwCharTell(handle), static_cast<long long>(at));
      problem = text;
    }
  }
  // Done even after a mismatch, so that the handle is given up; the first problem found is the one
  // kept.
  if (VwCharToBlock(handle) != mem.file() && problem.empty()) {
    problem = "VwCharToBlock gave another file object";
  }
  return problem;
}

std::string CheckInput(const uint8_t *data, size_t size) {
  DriveConfig config = ConfigFromBytes(data, size);
  size_t skip = size < kControlBytes ? size : kControlBytes;
  std::vector<uint8_t> file(data + skip, data + size);
  std::string problem = Drive(file, config).problem;
  if (problem.empty()) {
    uint32_t seed = 0;
    for (size_t i = 0; i < skip; i++) {
      // The shift binds before the xor. Only the last four control bytes remain in the 32 bits.
      seed = seed << 8 ^ data[i];
    }
    problem = DriveCharacters(file, seed);
  }
  return problem;
}

namespace {

// The memory file's faults as `config` chooses them.
void ArmFaults(test::MemFile *mem, const DriveConfig &config) {
  switch (config.fault) {
  case FaultKind::Read:
    mem->readFault.nth = config.nth;
    mem->readFault.persist = config.persist;
    mem->readFault.deliver = config.deliver;
    mem->readFault.fail = config.failRead;
    break;
  case FaultKind::Seek:
    mem->seekFault.nth = config.nth;
    mem->seekFault.persist = config.persist;
    break;
  case FaultKind::Tell:
    mem->tellFault.nth = config.nth;
    mem->tellFault.persist = config.persist;
    break;
  default:
    break;
  }
}

// What the host does at one pause under `config`: checkpoints, restores,
// going back, a damaged save record. `pauses` counts this one.
void AtPause(test::TestSession *s, const DriveConfig &config, size_t fileSize,
             uint64_t pauses, std::vector<PicSave> *saved, uint32_t *rewinds) {
  // The damaged record is tried once, at the first pause; later pauses follow the policy.
  if (config.tamper != 0 && pauses == 1) {
    PicSave save = s->checkpoint();
    save.position = TamperedPosition(config.tamper, fileSize);
    s->restore(save);
  } else if (config.policy == Policy::RestoreHere) {
    // Restoring the place just saved must change nothing in the drawing.
    s->restore(s->checkpoint());
  } else if (config.policy == Policy::RestoreEarlier) {
    saved->push_back(s->checkpoint());
    if (*rewinds > 0 && saved->size() >= 2 && pauses % 2 == 0) {
      // Goes back to the middle of the places saved so far: at the fourth pause, index (4 - 1) / 2
      // = 1, the second one. Each return uses up a rewind, so that the reading ends.
      s->restore((*saved)[(saved->size() - 1) / 2]);
      (*rewinds)--;
    }
  }
}

// The whole host sequence over `mem` under `config`, every read call
// checked; the calls are kept in `out`. The problem, or empty.
std::string ReadUnder(test::MemFile *mem, size_t fileSize,
                      const DriveConfig &config, test::RecordingRoutines *out,
                      uint64_t *readCalls) {
  out->pauseAfter = [&config](uint64_t objects) {
    // The byte is a pattern repeated every 8 objects: 0x05 asks for a pause when the count modulo
    // 8 is 0 or 2.
    return static_cast<int32_t>((config.pauses >> (objects % 8)) & 1);
  };
  test::TestSession s(Api(), mem->file(), *out);
  if (!s.ok()) {
    return "no instance or no handle";
  }
  if (s.open() != VW_OK) {
    return "VwStreamOpen refused a PIC file";
  }
  s.section();
  // Every read call either ends the picture or draws at least one object,
  // and no object takes less than a byte of the file.
  const uint64_t limit = (fileSize + 4) * (config.rewinds + 2u);
  std::vector<PicSave> saved;
  uint32_t rewinds = config.rewinds;
  uint64_t pauses = 0;
  while (*readCalls < limit) {
    (*readCalls)++;
    if (config.policy == Policy::MoveFile &&
        (config.moveCall == 0 || config.moveCall == *readCalls)) {
      mem->moveTo(config.where);
    }
    // The trace grows over all read calls; this marks where the next one begins.
    const size_t from = out->calls.size();
    const bool ended = s.readOnce();
    std::string problem = CheckReadCall(out->calls, from, *readCalls);
    // When the picture has ended without a problem, the text returned is empty, which means
    // success.
    if (!problem.empty() || ended) {
      return problem;
    }
    AtPause(&s, config, fileSize, ++pauses, &saved, &rewinds);
  }
  return "the picture did not end";
}

// The file as the filter could see it under `config`, when the drawing can
// be foretold: the whole file, or under a read fault without rewinds the
// file up to the short block that the fault made the last one (kept in
// `seen`). Null when it cannot be foretold.
const std::vector<uint8_t> *FileSeen(const std::vector<uint8_t> &file,
                                     const DriveConfig &config,
                                     const test::MemFile &mem,
                                     std::vector<uint8_t> *seen) {
  if (SameAsClean(config)) {
    return &file;
  }
  if (config.fault != FaultKind::Read || config.tamper != 0 ||
      (config.policy != Policy::Plain && config.policy != Policy::MoveFile)) {
    return nullptr;
  }
  std::vector<test::FileOp> reads = mem.ops(test::FileOp::Read);
  // The fault was set for a read that never came, so nothing was lost.
  if (config.nth < 1 || config.nth > reads.size()) {
    return &file;
  }
  const test::FileOp &op = reads[config.nth - 1];
  if (op.delivered >= 4096) {
    return &file;
  }
  // The picture ends where the short block did: a read at 8192 that delivered 170 bytes leaves
  // 8362. The end is held to the file's size, as a moved position may lie past it.
  size_t end = static_cast<size_t>(op.position) + op.delivered;
  seen->assign(file.begin(),
               file.begin() + static_cast<std::ptrdiff_t>(
                                  end < file.size() ? end : file.size()));
  return seen;
}

} // namespace

DriveResult Drive(const std::vector<uint8_t> &file, const DriveConfig &config) {
  DriveResult result;
  test::MemFile mem(file, config.fault == FaultKind::Start ? config.where : 0);
  ArmFaults(&mem, config);
  test::RecordingRoutines out;
  result.problem =
      ReadUnder(&mem, file.size(), config, &out, &result.readCalls);
  // Nothing is compared after a broken rule, and the drawing and file counts are left unset.
  if (!result.problem.empty()) {
    return result;
  }
  result.drawing = test::DrawingOf(out.calls);
  result.fileReads = mem.reads;
  result.fileSeeks = mem.seeks;
  result.fileTells = mem.tells;

  std::vector<uint8_t> seen;
  if (const std::vector<uint8_t> *expected =
          FileSeen(file, config, mem, &seen)) {
    std::vector<host::Call> clean = CleanCalls(*expected);
    // Drawings are compared here because a paused reading sends its attributes again. The clean
    // reading has no pauses, so below its calls must match the plain decoder's one for one.
    if (result.drawing != test::DrawingOf(clean)) {
      result.problem = "the drawing differs from an uninterrupted reading";
    } else if (clean != PlainCalls(*expected)) {
      result.problem = "the calls differ from the plain decoder's";
    }
  }
  return result;
}

} // namespace rorar::fuzz
