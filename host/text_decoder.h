// text_decoder.h - the characters of a picture's texts. The file holds a
// text as bytes in the character set of the machine that wrote it, which
// the file does not name: ISO 8859-1 unless the user says otherwise (CP437
// or CP850 for charts from DOS machines, any other name that iconv knows).
//
// Made once per run and shared by every writer and thread: it is never
// changed after open, and decoding takes no lock for a single-byte set.
//
// Two forms:
//  - shown(): UTF-8 for a writer that draws or prints the text (SVG, PNG,
//    PDF, plain text). A character that cannot be shown becomes '?': a byte
//    that the set has no character for, every control character (C0, DEL
//    and C1, U+0080 to U+009F), and every non-character (U+FDD0 to U+FDEF,
//    U+FFFE and U+FFFF of every plane), which cairo refuses. ISO 8859-1 gives
//    C1 controls for the bytes 0x80 to 0x9F; they have no glyph, XML 1.0
//    discourages them and XML 1.1 allows them only as character references, so
//    they are kept out of every document. In CP437 and CP850 those bytes are
//    letters, and come through.
//  - codePoints(): every character as it is, for formats that can escape
//    anything (JSON); a byte without a character is U+FFFD.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace rorar::host {

class TextDecoder {
public:
  // ISO 8859-1, which needs no iconv.
  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder &) = delete;
  TextDecoder &operator=(const TextDecoder &) = delete;

  // The decoder for the character set `name`; null, with the reason in
  // `error`, when iconv does not know it.
  static std::unique_ptr<TextDecoder> open(const std::string &name,
                                           std::string *error);
  // The one ISO 8859-1 decoder, for callers that are given none.
  static const TextDecoder &Latin1();
  // The one UTF-8 decoder, for texts already in UTF-8 (names, paths, the
  // drawing model's texts); ISO 8859-1 where iconv has no UTF-8.
  static const TextDecoder &Utf8();

  const std::string &name() const { return name_; }
  std::u32string codePoints(std::string_view bytes) const;
  std::string shown(std::string_view bytes) const;

private:
  static constexpr char32_t kNone = 0xFFFFFFFF; // no character for the byte
  // The characters, with kNone for a byte or sequence without one.
  std::u32string decoded(std::string_view bytes) const;

  std::string name_;
  // A character set of one byte a character, without shift states: each
  // byte's character, or kNone. Others go through iconv each time.
  bool singleByte_ = true;
  std::array<char32_t, 256> table_{};
  // iconv for the sets of more than one byte a character; it keeps state
  // between calls, so one caller at a time.
  mutable std::mutex lock_;
  void *iconv_ = nullptr;
};

// Appends a code point as UTF-8.
void AppendUtf8(char32_t c, std::string *out);

} // namespace rorar::host
