/*
 * Splits an input into control bytes and a picture file, reads the picture through the host's
 * reader and returns the first check that fails as text. The information call is tested first, on
 * its own. During the reading, shapes pass from the picture maker to Writers, which checks their
 * texts and feeds the real writers, while each filter call is turned into JSON and checked beside
 * it. Only after the maker has finished are the result's fields compared with each other and the
 * writers closed. The text decoders are opened once and shared by all inputs.
 */
#include "host_drive.h"

#include <cstring>
#include <memory>

#include "byte_sink.h"
#include "heldfile.h"
#include "linked.h"
#include "picture.h"
#include "read_file.h"
#include "svg.h"
#include "text_decoder.h"
#include "trace_json.h"
#ifdef RORAR_FUZZ_CAIRO
#include "cairo_render.h"
#endif

namespace rorar::fuzz {

namespace {

// The room of each item's answer, by item (0: not an item).
constexpr size_t kInfoRoom[] = {0, 2, 2, 2, 2, 2, 2, 2, 12, 9, 2, 2, 4};

// The area is prefilled with 0xA5 so that a write beyond the item's room shows up as a changed
// byte. An unknown item, such as 13, has room 0, so all 64 bytes must keep the pattern.
std::string CheckInfo(uint16_t item) {
  uint8_t area[64];
  std::memset(area, 0xA5, sizeof area);
  const uint16_t answered = test::Api().getInfo(area, item, nullptr);
  // The bound is tested before the table is indexed, as the item can be any 16-bit value.
  const bool known =
      item < sizeof kInfoRoom / sizeof kInfoRoom[0] && kInfoRoom[item] != 0;
  if (answered != (known ? 1 : 0)) {
    return "VwGetInfo(" + std::to_string(item) + ") gave " +
           std::to_string(answered);
  }
  const size_t room = known ? kInfoRoom[item] : 0;
  for (size_t i = room; i < sizeof area; i++) {
    if (area[i] != 0xA5) {
      return "VwGetInfo(" + std::to_string(item) + ") wrote byte " +
             std::to_string(i) + ", past its room";
    }
  }
  // A terminator earlier in the text is not enough: the last byte of the room must itself be 0,
  // and one left at the 0xA5 fill fails.
  if ((item == VWINFO_DATE || item == VWINFO_TIME) && area[room - 1] != 0) {
    return "VwGetInfo(" + std::to_string(item) + ") left its text unended";
  }
  return {};
}

// Whether `s` is UTF-8 of characters that a writer can show: no control,
// surrogate or non-character, nothing past U+10FFFF, no overlong form.
bool ShowableUtf8(const std::string &s) {
  for (size_t i = 0; i < s.size();) {
    // The lead byte gives the length. 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could
    // only start overlong forms, and 0xF5 upwards would pass U+10FFFF, so these get length 0 and
    // are refused.
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80                ? 1
               : b >= 0xC2 && b < 0xE0 ? 2
               : b >= 0xE0 && b < 0xF0 ? 3
               : b >= 0xF0 && b < 0xF5 ? 4
                                       : 0;
    if (n == 0 || i + n > s.size()) {
      return false;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F and 0x07 for two, three and
    // four bytes. E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; k++) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) {
        return false;
      }
      c = c << 6 | (t & 0x3F);
    }
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast catches overlong forms: E0 80 80 decodes to 0, below 0x800. The last mask finds the
    // two non-characters that end each plane, such as U+FFFE and U+1FFFF.
    if (c < kLeast[n] || c > 0x10FFFF || c < 0x20 || (c >= 0x7F && c < 0xA0) ||
        (c >= 0xD800 && c < 0xE000) || (c >= 0xFDD0 && c <= 0xFDEF) ||
        (c & 0xFFFE) == 0xFFFE) {
      return false;
    }
    i += n;
  }
  return true;
}

// Hands every shape to the writers, after checking its texts.
class Writers : public host::ShapeSink {
public:
  void begin(const host::Frame &frame) override {
    svg.begin(frame);
#ifdef RORAR_FUZZ_CAIRO
    image.begin(frame);
#endif
  }
  // Only the first problem is kept, and finish() reports it. The shape goes on to the writers even
  // then, so a bad text does not cut the drawing short. An empty font name passes the check.
  void shape(const host::Shape &shape) override {
    if (problem.empty() && shape.kind == host::Shape::Text &&
        !ShowableUtf8(shape.text)) {
      problem = "a text that cannot be shown went to the writers";
    } else if (problem.empty() && !ShowableUtf8(shape.family)) {
      problem = "a font name that cannot be shown went to the writers";
    }
    svg.shape(shape);
#ifdef RORAR_FUZZ_CAIRO
    image.shape(shape);
#endif
  }
  std::string finish() {
    if (!problem.empty()) {
      return problem;
    }
    std::string error;
    if (!svg.finish(&error)) {
      return "the SVG writer failed: " + error;
    }
    // Line ends and tabs are turned into spaces first because ShowableUtf8 refuses every control
    // character; a carriage return would still fail.
    if (!ShowableUtf8(Flat(text.text))) {
      return "the SVG is not UTF-8 of characters it may hold";
    }
#ifdef RORAR_FUZZ_CAIRO
    if (!image.finish(&error)) {
      return "the image writer failed: " + error;
    }
    cairo_surface_destroy(image.take());
#endif
    return {};
  }

  // Declared before svg, which is constructed with a reference to it: members are built in this
  // order and destroyed in reverse.
  host::StringSink text;
  host::SvgWriter svg{text};
#ifdef RORAR_FUZZ_CAIRO
  // Small, so that every input is drawn in full.
  host::ImageWriter image{host::Sizing::Exactly(48, 36)};
#endif
  std::string problem;

private:
  // The SVG with its line ends and tabs as spaces, for ShowableUtf8.
  static std::string Flat(std::string s) {
    for (char &c : s) {
      c = c == '\n' || c == '\t' ? ' ' : c;
    }
    return s;
  }
};

} // namespace

// The position in this list is what control byte 0 selects, modulo the count of 15, so 17 picks
// CP850. Reordering or inserting names changes what existing inputs mean.
const std::vector<std::string> &HostEncodings() {
  static const std::vector<std::string> sets = {
      "ISO-8859-1", "CP437",    "CP850",    "CP1252",      "KOI8-R",
      "UTF-8",      "UTF-16LE", "UTF-16BE", "UTF-32BE",    "SHIFT_JIS",
      "EUC-JP",     "GB18030",  "BIG5",     "ISO-2022-JP", "UTF-7"};
  return sets;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> HostSeedControls() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (size_t i = 0; i < HostEncodings().size(); i++) {
    // No budget; a budget of 4 objects, pausing after each; pausing every 3.
    static const uint8_t kReading[] = {0, 0x13, 0x30};
    // The item runs from 0 to 13, so the seeds hold every known item and one unknown on either
    // side; the last seed comes round to 0 again.
    out.push_back({HostEncodings()[i],
                   {static_cast<uint8_t>(i), kReading[i % 3],
                    static_cast<uint8_t>(i % 14), 0}});
  }
  return out;
}

std::string CheckHostInput(const uint8_t *data, size_t size) {
  uint8_t control[kHostControlBytes] = {};
  const size_t skip = size < kHostControlBytes ? size : kHostControlBytes;
  // Control bytes that a short input lacks stay 0, and its file is then empty: the single byte 5
  // means UTF-8, no budget, no pauses and item 0.
  std::memcpy(control, data, skip);
  std::string problem =
      CheckInfo(static_cast<uint16_t>(control[2] | control[3] << 8));
  if (!problem.empty()) {
    return problem;
  }

  // Opened once for every input: the decoders are shared as a run shares
  // them between its files.
  static const std::vector<std::unique_ptr<host::TextDecoder>> decoders = [] {
    std::vector<std::unique_ptr<host::TextDecoder>> out;
    for (const std::string &name : HostEncodings()) {
      std::string error;
      // ISO-8859-1 keeps a null entry so that the indices match HostEncodings(). A failed open may
      // leave null as well, which is why the check below compares the name before it reports a set
      // as unknown.
      out.push_back(name == "ISO-8859-1"
                        ? nullptr
                        : host::TextDecoder::open(name, &error));
    }
    return out;
  }();
  const size_t set = control[0] % decoders.size();
  if (HostEncodings()[set] != "ISO-8859-1" && !decoders[set]) {
    return "iconv does not know " + HostEncodings()[set];
  }
  const host::TextDecoder &decoder =
      decoders[set] ? *decoders[set] : host::TextDecoder::Latin1();

  host::HeldFile file(std::vector<uint8_t>(data + skip, data + size));
  Writers writers;
  host::PictureMaker maker(writers, decoder);
  host::ReadRequest request;
  request.observe = maker.observer();
  // Every call as pictool trace writes it: JSON of printable ASCII alone,
  // every other character escaped.
  std::string trace;
  request.observeCall = [&trace, &decoder](const host::Call &call) {
    if (!trace.empty()) {
      return;
    }
    const std::string json = host::JsonOf(call, true, decoder);
    for (char c : json) {
      // Where char is signed, bytes from 0x80 are negative and fail the first comparison; where it
      // is unsigned, they fail the second.
      if (c < 0x20 || c > 0x7E) {
        trace = "a trace line holds a byte that is not printable ASCII";
      }
    }
    if (json.size() < 2 || json.front() != '{' || json.back() != '}') {
      trace = "a trace line is not one object";
    }
  };
  const unsigned budget = control[1] & 15;
  // Budgets 1 to 15 give 1 to 16384 objects, so 3 allows 4. Zero is handled apart, as the shift
  // count would wrap round.
  request.maxObjects = budget == 0 ? 0 : uint64_t{1} << (budget - 1);
  request.pauseEvery = control[1] >> 4;
  const host::ReadResult r = host::ReadFile(test::Api(), file, request);
  // Called whatever the status, and before writers.finish(), which closes the drawing that the
  // maker feeds.
  maker.finish();
  if (!trace.empty()) {
    return trace;
  }

  // Both sides are true for a success without a message and false for a failure with one; any mix
  // is an error.
  if (r.ok() != r.message.empty()) {
    return "a message '" + r.message + "' for status " +
           std::to_string(static_cast<int>(r.status));
  }
  if (!r.ok() && !r.warning.empty()) {
    return "a warning for a file that was not read: " + r.warning;
  }
  if (r.cut && (request.maxObjects == 0 || r.warning.empty())) {
    return "cut without a budget or without a warning";
  }
  // Complete must mean all four at once. A reading cut by its budget carries a warning, so it
  // cannot count as complete.
  if (r.complete() != (r.ok() && r.warning.empty() && r.signature &&
                       r.facts.ending.kind == host::EndKind::EndOpcode)) {
    return "complete, or not, against its warning";
  }
  return writers.finish();
}

} // namespace rorar::fuzz
