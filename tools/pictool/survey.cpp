#include "survey.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pic_format.h"
#include "recorder.h"

#ifdef RORAR_HAVE_SHA256
#include <openssl/evp.h>
#endif

namespace pictool {

using namespace rorar::host;

namespace {

// The SHA-256 of the whole input in hex, read in pieces; empty when it
// cannot be had.
std::string Sha256Of(const InputFile &f) {
#ifdef RORAR_HAVE_SHA256
  EVP_MD_CTX *ctx = EVP_MD_CTX_new();
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(ctx);
    return {};
  }
  std::vector<unsigned char> piece(1 << 16);
  bool ok = true;
  for (int64_t at = 0; ok && at < f.size();) {
    int64_t n = f.readAt(at, piece.data(), piece.size());
    ok = n > 0 && EVP_DigestUpdate(ctx, piece.data(), static_cast<size_t>(n));
    at += n;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) {
    return {};
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; i++) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
#else
  (void)f;
  return {};
#endif
}

// Counts the drawing as the filter hands it over.
class Counter {
public:
  explicit Counter(Survey *s) : s_(s) {}

  void add(int routine, int32_t code, const uint8_t *bytes, size_t size) {
    if (routine == SO_VECTORATTR && code == SO_ATTR_BRUSH) {
      // Every read call sends the brush again; only a new colour counts.
      uint32_t colour = RecordAs<BrushRecord>(bytes, size).color;
      if (brushSeen_ && colour != brush_) {
        s_->colourChanges++;
      }
      brush_ = colour;
      brushSeen_ = true;
    } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_LINE) {
      LineRecord l = RecordAs<LineRecord>(bytes, size);
      s_->lines++;
      take(l.x1, l.y1);
      take(l.x2, l.y2);
    } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_BEGINPOLYGON) {
      s_->polygons++;
    } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_POINTS) {
      for (size_t i = 0; i + sizeof(PointItem) <= size;
           i += sizeof(PointItem)) {
        PointItem p = RecordAs<PointItem>(bytes + i, sizeof(PointItem));
        take(p.x, p.y);
      }
    } else if (routine == SO_VECTOROBJECT && code == SO_OBJ_TEXT) {
      TextHead h = RecordAs<TextHead>(bytes, size);
      s_->texts++;
      take(h.x, h.y);
    }
  }

private:
  void take(int x, int y) {
    if (!s_->bounds) {
      s_->bounds = Bounds{x, y, x, y};
      return;
    }
    Bounds &b = *s_->bounds;
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.bottom = std::min(b.bottom, y);
    b.top = std::max(b.top, y);
  }

  Survey *s_;
  uint32_t brush_ = 0;
  bool brushSeen_ = false;
};

} // namespace

int Survey::verdict() const {
  if (outcome.status == kUnreadable) {
    return kUnreadable;
  }
  return complete() && outcome.status == kOk ? kOk : kFailed;
}

Survey SurveyOf(const LoadedFilter &filter, const Options &o,
                const std::string &path) {
  Survey s;
  s.path = path;
  Counter counter(&s);
  Input in;
  auto count = [&counter](int routine, int32_t code, const uint8_t *bytes,
                          size_t size) {
    counter.add(routine, code, bytes, size);
  };
  s.outcome.status = ReadInput(filter, o, path, count, &in, &s.outcome.message);
  bool read = s.outcome.status == kOk;
  if (!in.file || s.outcome.status == kUnreadable) {
    return s;
  }
  s.size = in.file->size();
  s.sha256 = Sha256Of(*in.file);
  uint8_t head[sizeof kPicHeader] = {};
  s.signature = in.file->readAt(0, head, sizeof head) == sizeof head &&
                std::equal(head, head + sizeof head, kPicHeader);
  const int64_t headerEnd = static_cast<int64_t>(sizeof kPicHeader);
  if (!read) {
    // Refused before reading, or the reading failed: nothing is known of
    // the picture.
    s.lines = s.polygons = s.texts = s.colourChanges = 0;
    s.bounds.reset();
    s.ended = Ended::NeverStarted;
    s.offset = std::min(s.size, headerEnd);
    return s;
  }
  s.offset = in.ending.offset;
  s.opcode = in.ending.opcode;
  switch (in.ending.kind) {
  case Ending::EndOpcode:
    s.ended = Ended::EndOpcode;
    break;
  case Ending::OtherOpcode:
    s.ended = Ended::UnknownOpcode;
    break;
  case Ending::EndOfFile:
    s.ended = s.size <= headerEnd ? Ended::NeverStarted : Ended::EndOfFile;
    break;
  }
  return s;
}

const char *VerdictName(const Survey &s) {
  if (s.outcome.status == kUnreadable) {
    return "unreadable";
  }
  if (!s.signature) {
    return "not-pic";
  }
  return s.verdict() == kOk ? "complete" : "incomplete";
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

std::string DescribeEnded(const Survey &s) {
  char opcode[8];
  std::snprintf(opcode, sizeof opcode, "0x%02X", s.opcode & 0xFF);
  std::string at = " at offset " + std::to_string(s.offset);
  switch (s.ended) {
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

} // namespace pictool
