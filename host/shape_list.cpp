/*
 * Flattens shapes into parallel arrays, then joins these into one byte string behind a header of
 * counts. A shape's op byte tells which arrays hold entries for it, so entries must be pushed in
 * shape order and the arrays of one kind kept in step. begin must come before the first shape,
 * because points are mapped through the frame as they arrive.
 */
#include "shape_list.h"

#include "text_geometry.h"

#include <cstring>
#include <utility>

namespace rorar::host {

namespace {

// UTF-16 code units of UTF-8 text: one for each character, two for each
// beyond the basic plane (a four-byte sequence).
uint32_t Utf16Units(const std::string &utf8) {
  uint32_t n = 0;
  for (unsigned char c : utf8) {
    // Continuation bytes (10xxxxxx) add nothing and a lead byte of 0xF0 or more adds a second
    // unit: C3 A9 counts 1, F0 9F 98 80 counts 2.
    n += (c & 0xC0) != 0x80;
    n += c >= 0xF0;
  }
  return n;
}

bool LittleEndian() {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

// Appends 32-bit values little-endian, then pads to a multiple of 4.
template <typename T> void Put(std::string &out, const std::vector<T> &values) {
  static_assert(sizeof(T) == 4, "sections of 32-bit values");
  size_t at = out.size();
  out.resize(at + values.size() * 4);
  // An empty vector's data() may be null, which memcpy must not be given.
  if (values.empty()) {
    return;
  }
  std::memcpy(&out[at], values.data(), values.size() * 4);
  if (!LittleEndian()) {
    // Reverses each four-byte item in place on a big-endian host, so the output is the same
    // everywhere.
    for (size_t i = at; i < out.size(); i += 4) {
      std::swap(out[i], out[i + 3]);
      std::swap(out[i + 1], out[i + 2]);
    }
  }
}

void PutBytes(std::string &out, const void *bytes, size_t size) {
  out.append(static_cast<const char *>(bytes), size);
  // Rounds up to a multiple of 4 so that the next section starts aligned: a length of 5 becomes 8,
  // and 8 stays 8.
  out.resize((out.size() + 3) & ~size_t{3}, '\0');
}

uint32_t FloatBits(double v) {
  float f = static_cast<float>(v);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

} // namespace

void ShapeListWriter::begin(const Frame &frame) { frame_ = frame; }

void ShapeListWriter::shape(const Shape &s) {
  const Frame &f = frame_;
  auto point = [&](const Point &p) {
    coords_.push_back(static_cast<float>(f.pageX(p.x)));
    coords_.push_back(static_cast<float>(f.pageY(p.y)));
  };
  pens_.push_back(s.pen);
  switch (s.kind) {
  case Shape::Line:
    ops_.push_back(0);
    point(s.points[0]);
    point(s.points[1]);
    break;
  case Shape::Polygon:
    // The low two bits are the kind and bit 2 the even-odd rule, so a polygon is 1 or 5.
    ops_.push_back(static_cast<uint8_t>(1 | (s.evenOdd ? 4 : 0)));
    brushes_.push_back(s.brush);
    corners_.push_back(static_cast<uint32_t>(s.points.size()));
    for (const Point &p : s.points) {
      point(p);
    }
    break;
  case Shape::Text: {
    TextPlacement place = PlaceText(f, s);
    uint8_t across = place.anchor == 1 ? 1 : place.anchor == 0 ? 0 : 2;
    // The anchor sits in bits 3 and 4: a text with anchor 1 gives 2 | 1 << 3, which is 10.
    ops_.push_back(static_cast<uint8_t>(2 | across << 3));
    coords_.push_back(static_cast<float>(place.x));
    coords_.push_back(static_cast<float>(place.y));
    sizes_.push_back(static_cast<float>(place.em));
    turns_.push_back(static_cast<float>(place.turn));
    baselines_.push_back(static_cast<float>(place.baseline));
    auto found = familyIndex_.find(s.family);
    uint32_t family;
    if (found != familyIndex_.end()) {
      family = found->second;
    } else {
      // Taken before the emplace, so indexes run 0, 1, 2 in order of first use and match the order
      // of the NUL-ended names in families_.
      family = static_cast<uint32_t>(familyIndex_.size());
      familyIndex_.emplace(s.family, family);
      families_.append(s.family).push_back('\0');
    }
    // Family 3 in bold italic packs to 3 << 2 | 2 | 1, which is 15.
    fonts_.push_back(family << 2 | (s.italic ? 2u : 0u) | (s.bold ? 1u : 0u));
    text_.append(s.text);
    // A running total over all texts, in UTF-16 units although text_ holds UTF-8: "ab" then "é"
    // give ends 2 and 3.
    units_ += Utf16Units(s.text);
    ends_.push_back(units_);
    break;
  }
  }
}

std::string ShapeListWriter::bytes() const {
  const Frame &f = frame_;
  // One count stands for each group of equally long arrays: ops_ also for pens_, brushes_ for
  // corners_, and sizes_ for turns_, baselines_, fonts_ and ends_.
  std::vector<uint32_t> header = {kShapeListMagic,
                                  kShapeListVersion,
                                  static_cast<uint32_t>(ops_.size()),
                                  static_cast<uint32_t>(coords_.size()),
                                  static_cast<uint32_t>(brushes_.size()),
                                  static_cast<uint32_t>(sizes_.size()),
                                  static_cast<uint32_t>(text_.size()),
                                  static_cast<uint32_t>(familyIndex_.size()),
                                  static_cast<uint32_t>(families_.size()),
                                  f.background & 0x00FFFFFF,
                                  FloatBits(f.width()),
                                  FloatBits(f.height()),
                                  FloatBits(f.inchesWide()),
                                  FloatBits(f.inchesHigh()),
                                  0,
                                  0};
  std::string out;
  // The header is 16 words, 64 bytes; a shape takes an op byte and a 4-byte pen, a polygon two
  // more words, a text five. The last 16 cover the padding, at most 3 bytes for each of three byte
  // sections.
  out.reserve(64 + ops_.size() * 5 + brushes_.size() * 8 + coords_.size() * 4 +
              sizes_.size() * 20 + text_.size() + families_.size() + 16);
  // Sections carry no offsets, so their place follows from this order and the header's counts;
  // changing either changes the format.
  Put(out, header);
  PutBytes(out, ops_.data(), ops_.size());
  Put(out, pens_);
  Put(out, brushes_);
  Put(out, corners_);
  Put(out, coords_);
  Put(out, sizes_);
  Put(out, turns_);
  Put(out, baselines_);
  Put(out, fonts_);
  Put(out, ends_);
  PutBytes(out, text_.data(), text_.size());
  PutBytes(out, families_.data(), families_.size());
  return out;
}

std::string ShapeListOf(const Picture &p) {
  ShapeListWriter writer;
  writer.begin(p.frame);
  for (const Shape &s : p.shapes) {
    writer.shape(s);
  }
  return writer.bytes();
}

} // namespace rorar::host
