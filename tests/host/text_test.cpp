// The characters of the texts: each character set read through the real
// iconv, what the writers show and what the JSON trace keeps.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "decoder.h"
#include "text_decoder.h"
#include "trace_json.h"

using namespace rorar::host;
using rorar::test::Decoder;
using namespace std::string_view_literals;

TEST(TextDecoder, ShowsTheCharactersOfEachSetAndNoControls) {
  struct {
    const char *set;
    std::string_view bytes;
    const char *shown;
  } cases[] = {
      // 0x80 to 0x9F are C1 controls in ISO 8859-1, letters in the DOS sets.
      {"ISO-8859-1", "\xE9t\xE9 \x80\x85\x9F\xA0\xFF",
       "\u00E9t\u00E9 ???\u00A0\u00FF"},
      {"CP437", "\x80\x81\x9F\xE9\xB0", "\u00C7\u00FC\u0192\u0398\u2591"},
      {"CP850", "\x80\x9F\xE9\xD5", "\u00C7\u0192\u00DA\u0131"},
      // A byte that the set has no character for.
      {"CP1252", "\x80\x81", "\u20AC?"},
      // C0 controls and DEL in every set.
      {"CP437", "a\x01\tb\x7F", "a??b?"},
      // Sets of more than one byte a character: a bad sequence and one cut
      // at the end are one '?' each.
      {"UTF-8", "\xC3\xA9\xFF\xF0\x9F\x98\x80\xE2\x82", "\u00E9?\U0001F600?"},
      {"SHIFT_JIS", "\x82\xA0x", "\u3042x"},
      {"UTF-16LE", "A\x00\x00\xD8"sv, "A?"},
  };
  for (const auto &c : cases) {
    std::unique_ptr<TextDecoder> d = Decoder(c.set);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name(), c.set);
    EXPECT_EQ(d->shown(c.bytes), c.shown) << c.set << " " << c.shown;
  }
  // The built-in ISO 8859-1 agrees with iconv's on every byte.
  std::string all;
  for (int b = 1; b < 256; b++) {
    all += static_cast<char>(b);
  }
  EXPECT_EQ(TextDecoder::Latin1().shown(all),
            Decoder("ISO-8859-1")->shown(all));
  EXPECT_EQ(TextDecoder::Latin1().codePoints(all),
            Decoder("ISO-8859-1")->codePoints(all));
}

// The 66 non-characters (U+FDD0 to U+FDEF, and the last two code points of
// every plane) are no characters to show: cairo refuses a text that holds
// one. Each is one '?', as a control is; their neighbours are letters.
TEST(TextDecoder, ShowsNoNonCharacter) {
  std::u32string non;
  for (char32_t c = 0xFDD0; c <= 0xFDEF; c++) {
    non += c;
  }
  for (char32_t plane = 0; plane <= 0x10; plane++) {
    non += {plane << 16 | 0xFFFE, plane << 16 | 0xFFFF};
  }
  ASSERT_EQ(non.size(), 66u);
  std::unique_ptr<TextDecoder> utf8 = Decoder("UTF-8");
  for (char32_t c : non) {
    std::string bytes;
    AppendUtf8(c, &bytes);
    EXPECT_EQ(utf8->shown("a" + bytes + "b"), "a?b") << std::hex << c;
    EXPECT_EQ(utf8->codePoints(bytes), std::u32string(1, c)) << std::hex << c;
  }
  for (char32_t c : {0xFDCF, 0xFDF0, 0xFFFD, 0x1FFFD, 0x10FFFD}) {
    std::string bytes;
    AppendUtf8(c, &bytes);
    EXPECT_EQ(utf8->shown(bytes), bytes) << std::hex << c;
  }
}

TEST(TextDecoder, RefusesACharacterSetThatIconvDoesNotKnow) {
  for (const char *name : {"NO-SUCH-SET", ""}) {
    std::string error;
    EXPECT_FALSE(TextDecoder::open(name, &error)) << name;
    EXPECT_NE(error.find("unknown character set '" + std::string(name) + "'"),
              std::string::npos)
        << error;
  }
}

// JSON can hold every character: controls and letters alike are kept as
// escapes, a byte without a character is U+FFFD.
TEST(TextDecoder, JsonKeepsEveryCharacter) {
  EXPECT_EQ(JsonString("\xE9\x85\"\\\n"), "\"\\u00e9\\u0085\\\"\\\\\\n\"");
  EXPECT_EQ(JsonString("\x80\x9F", *Decoder("CP437")), "\"\\u00c7\\u0192\"");
  EXPECT_EQ(JsonString("\xF0\x9F\x98\x80\xFF", *Decoder("UTF-8")),
            "\"\\ud83d\\ude00\\ufffd\"");
}
