// The JSON writer against nlohmann-json: for every character of every set
// pictool reads, JsonString writes what nlohmann-json's dump writes with
// ensure_ascii, and what it writes reads back as the same characters.
// Escaping is character by character, so equal on every character is equal
// on every string.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "decoder.h"
#include "json_writer.h"

using namespace rorar::host;
using rorar::test::Decoder;
using Json = nlohmann::json;

namespace {

std::string Utf8(const std::u32string &chars) {
  std::string out;
  for (char32_t c : chars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// JsonString of `bytes` is nlohmann-json's literal of the same characters,
// and reads back as them.
void ExpectLikeNlohmann(const std::string &bytes, const TextDecoder &set) {
  std::string chars = Utf8(set.codePoints(bytes));
  std::string ours = JsonString(bytes, set);
  ASSERT_EQ(ours, Json(chars).dump(-1, ' ', true)) << set.name();
  ASSERT_EQ(Json::parse(ours).get<std::string>(), chars) << set.name();
}

} // namespace

TEST(JsonWriter, EveryByteOfEverySetAsNlohmannWritesIt) {
  std::unique_ptr<TextDecoder> sets[] = {Decoder("ISO-8859-1"),
                                         Decoder("CP437"), Decoder("CP850"),
                                         Decoder("CP1252"), Decoder("UTF-8")};
  std::mt19937 random(20261224);
  for (const auto &set : sets) {
    ASSERT_TRUE(set);
    for (int b = 0; b < 256; b++) {
      ExpectLikeNlohmann(std::string(1, static_cast<char>(b)), *set);
    }
    // Runs of any bytes, bad sequences for UTF-8 among them.
    for (int i = 0; i < 200; i++) {
      std::string bytes(random() % 40, '\0');
      for (char &c : bytes) {
        c = static_cast<char>(random() & 0xFF);
      }
      ExpectLikeNlohmann(bytes, *set);
    }
  }
  ExpectLikeNlohmann("", TextDecoder::Latin1());
}

TEST(JsonWriter, EveryCharacterOfUnicodeAsNlohmannWritesIt) {
  std::unique_ptr<TextDecoder> utf8 = Decoder("UTF-8");
  ASSERT_TRUE(utf8);
  // Every scalar value, surrogates excepted, in pieces of 4096.
  std::u32string piece;
  for (char32_t c = 0; c <= 0x10FFFF; c++) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    piece += c;
    if (piece.size() == 4096 || c == 0x10FFFF) {
      ExpectLikeNlohmann(Utf8(piece), *utf8);
      piece.clear();
    }
  }
}

TEST(JsonWriter, ObjectsInTheOrderGiven) {
  std::string text = JsonObject()
                         .str("a", "x\"y")
                         .num("n", -3)
                         .boolean("t", true)
                         .null("z")
                         .raw("o", JsonObject().num("k", 1).done())
                         .text("s", "\xE9\x01")
                         .done();
  EXPECT_EQ(text, "{\"a\":\"x\\\"y\",\"n\":-3,\"t\":true,\"z\":null,"
                  "\"o\":{\"k\":1},\"s\":\"\\u00e9\\u0001\"}");
  Json j = Json::parse(text);
  EXPECT_EQ(j["s"], "\u00e9\u0001");
  EXPECT_EQ(JsonObject().done(), "{}");
}
