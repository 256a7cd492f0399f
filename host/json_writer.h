// json_writer.h - JSON as the host's tools write it: an object on one line,
// its members in the order they are added, every string in ASCII with the
// characters outside printable ASCII as \u escapes. The escapes are those
// of nlohmann-json's dump with ensure_ascii; the tests hold the two equal
// for every character, so this writer needs nothing beyond the C++ library.
#pragma once

#include <string>
#include <string_view>

#include "text_decoder.h"

namespace rorar::host {

// A JSON string literal for bytes read in the character set of `text`:
// every character kept, a byte without a character as U+FFFD.
std::string JsonString(std::string_view bytes,
                       const TextDecoder &text = TextDecoder::Latin1());

// Appends "key":value members to one object. Keys are the program's own
// ASCII names; str() takes ASCII or ISO 8859-1 bytes, text() characters of
// the file in the object's character set.
class JsonObject {
public:
  explicit JsonObject(const TextDecoder &text = TextDecoder::Latin1())
      : text_(text) {}
  JsonObject &num(const char *key, long long v) {
    return raw(key, std::to_string(v));
  }
  JsonObject &str(const char *key, std::string_view v) {
    return raw(key, JsonString(v));
  }
  JsonObject &text(const char *key, std::string_view v) {
    return raw(key, JsonString(v, text_));
  }
  JsonObject &boolean(const char *key, bool v) {
    return raw(key, v ? "true" : "false");
  }
  JsonObject &null(const char *key) { return raw(key, "null"); }
  // A value already in JSON: a number, an array, another object's done().
  JsonObject &raw(const char *key, std::string_view json) {
    out_ += out_.size() > 1 ? ",\"" : "\"";
    out_ += key;
    out_ += "\":";
    out_ += json;
    return *this;
  }
  std::string done() const { return out_ + "}"; }

private:
  const TextDecoder &text_;
  std::string out_ = "{";
};

} // namespace rorar::host
