#include "json_writer.h"

#include <cstdio>

namespace rorar::host {

std::string JsonString(std::string_view bytes, const TextDecoder &text) {
  std::string out = "\"";
  for (char32_t c : text.codePoints(bytes)) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else if (c < 0x10000) {
        char u[8];
        std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
        out += u;
      } else {
        // Beyond the basic plane: a surrogate pair.
        char u[16];
        // U+1F600 gives v = 0xF600, whose upper bits make 0xD83D and whose lower ten make 0xDE00.
        unsigned v = static_cast<unsigned>(c) - 0x10000;
        std::snprintf(u, sizeof u, "\\u%04x\\u%04x", 0xD800 + (v >> 10),
                      0xDC00 + (v & 0x3FF));
        out += u;
      }
    }
  }
  return out + "\"";
}

} // namespace rorar::host
