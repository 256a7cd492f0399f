#include "text_decoder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace rorar::host {

namespace {

constexpr char kUnicode[] = "UTF-32LE"; // no byte order mark
constexpr char32_t kReplacement = 0xFFFD;

iconv_t Cd(void *p) { return static_cast<iconv_t>(p); }

char32_t Le32(const char *p) {
  const auto *u = reinterpret_cast<const unsigned char *>(p);
  return static_cast<char32_t>(u[0]) | static_cast<char32_t>(u[1]) << 8 |
         static_cast<char32_t>(u[2]) << 16 | static_cast<char32_t>(u[3]) << 24;
}

// A non-character: U+FDD0 to U+FDEF and the last two code points of every
// plane, 66 in all. cairo refuses a text that holds one.
bool NonCharacter(char32_t c) {
  return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Whether a writer can show the character: not a control, not a
// surrogate or non-character, within Unicode.
bool Shown(char32_t c) {
  return c >= 0x20 && !(c >= 0x7F && c < 0xA0) &&
         !(c >= 0xD800 && c < 0xE000) && !NonCharacter(c) && c <= 0x10FFFF;
}

} // namespace

void AppendUtf8(char32_t c, std::string *out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

TextDecoder::TextDecoder() : name_("ISO-8859-1") {
  for (size_t b = 0; b < table_.size(); b++) {
    table_[b] = static_cast<char32_t>(b);
  }
}

TextDecoder::~TextDecoder() {
  if (iconv_ != nullptr) {
    iconv_close(Cd(iconv_));
  }
}

const TextDecoder &TextDecoder::Latin1() {
  static const TextDecoder latin1;
  return latin1;
}

const TextDecoder &TextDecoder::Utf8() {
  static const std::unique_ptr<TextDecoder> utf8 = [] {
    std::string error;
    return TextDecoder::open("UTF-8", &error);
  }();
  return utf8 ? *utf8 : Latin1();
}

std::unique_ptr<TextDecoder> TextDecoder::open(const std::string &name,
                                               std::string *error) {
  // iconv takes "" for the locale's set, which would make the output
  // depend on the environment.
  iconv_t cd = name.empty() ? reinterpret_cast<iconv_t>(-1)
                            : iconv_open(kUnicode, name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    *error = "unknown character set '" + name +
             "' (try ISO-8859-1, CP437, CP850 or another name that "
             "'iconv --list' shows)";
    return nullptr;
  }
  std::unique_ptr<TextDecoder> d(new TextDecoder);
  d->name_ = name;
  d->iconv_ = cd;
  // A set is read through the table when each byte alone is one character
  // or none; a byte that begins a longer sequence, or that gives no
  // character or several (a shift, a combination), needs iconv each time.
  for (size_t b = 0; b < d->table_.size() && d->singleByte_; b++) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b), out[16];
    char *inp = &in, *outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
      if (errno == EILSEQ) {
        d->table_[b] = kNone;
        continue;
      }
      d->singleByte_ = false;
      break;
    }
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    if (outp - out == 4) {
      d->table_[b] = Le32(out);
    } else {
      d->singleByte_ = false;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return d;
}

std::u32string TextDecoder::decoded(std::string_view bytes) const {
  std::u32string out;
  if (singleByte_) {
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
      out.push_back(table_[b]);
    }
    return out;
  }
  std::lock_guard<std::mutex> hold(lock_);
  iconv_t cd = Cd(iconv_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char *in = const_cast<char *>(bytes.data());
  size_t inLeft = bytes.size();
  for (;;) {
    char buffer[256];
    char *outp = buffer;
    size_t outLeft = sizeof buffer;
    // With the input used up, the last call puts back the initial state.
    bool flushing = inLeft == 0;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &outp, &outLeft)
                        : iconv(cd, &in, &inLeft, &outp, &outLeft);
    int why = r == static_cast<size_t>(-1) ? errno : 0;
    for (const char *p = buffer; p + 4 <= outp; p += 4) {
      out.push_back(Le32(p));
    }
    if (why == E2BIG) {
      continue;
    }
    if (why == EILSEQ && !flushing) {
      // A byte without a character: one replacement, and on after it.
      out.push_back(kNone);
      in++;
      inLeft--;
    } else if (why == EINVAL && !flushing) {
      // The text ends within a character.
      out.push_back(kNone);
      inLeft = 0;
    } else if (why != 0 || flushing) {
      break;
    }
  }
  return out;
}

std::u32string TextDecoder::codePoints(std::string_view bytes) const {
  std::u32string out = decoded(bytes);
  for (char32_t &c : out) {
    c = c == kNone ? kReplacement : c;
  }
  return out;
}

std::string TextDecoder::shown(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (char32_t c : decoded(bytes)) {
    AppendUtf8(Shown(c) ? c : U'?', &out);
  }
  return out;
}

} // namespace rorar::host
