/*
 * Checks the legacy code page and UTF-16 conversions against fixed byte strings. It covers Korean
 * round trips, how invalid, unencodable and cut-off input is replaced, that appending keeps
 * earlier output, and that the ASCII test finds a high byte wherever its word-at-a-time scan
 * reaches it.
 */
#include "core/text/code_page.h"

#include <gtest/gtest.h>

#include "tests/testing.h"

namespace core {
namespace {

// "서울 택시" in UTF-8 and in CP949.
const std::string kSeoulTaxiUtf8 = "\xEC\x84\x9C\xEC\x9A\xB8 \xED\x83\x9D\xEC\x8B\x9C";
const std::string kSeoulTaxiCp949 = "\xBC\xAD\xBF\xEF \xC5\xC3\xBD\xC3";
// The same three bytes code_page.cpp writes in place of input it cannot decode.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(CodePage, KoreanRoundTrip) {
  EXPECT_EQ(kSeoulTaxiCp949, encodeLegacy(kSeoulTaxiUtf8));
  EXPECT_EQ(kSeoulTaxiUtf8, decodeLegacy(kSeoulTaxiCp949));
  EXPECT_EQ(kSeoulTaxiUtf8, decodeLegacy(encodeLegacy(kSeoulTaxiUtf8)));
}

TEST(CodePage, Decode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string utf8;
  };
  // Decoding skips one byte per failure (Step::OneByte), so a single invalid byte costs one
  // replacement and the bytes after it decode normally. A lead byte at the very end is reported as
  // cut off, and everything left becomes one replacement.
  const Case cases[] = {
      {"ASCII", "A123,37.5,127.0", "A123,37.5,127.0"},
      {"empty", "", ""},
      {"NUL and controls stay", std::string("a\0\x1F", 3), std::string("a\0\x1F", 3)},
      {"invalid lead byte",
       "a\x80"
       "b",
       "a" + kReplacement + "b"},
      {"invalid byte between Korean", "\xBC\xAD\xFF\xBF\xEF",
       "\xEC\x84\x9C" + kReplacement + "\xEC\x9A\xB8"},
      {"lead byte cut off at the end", "ab\xBC", "ab" + kReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf8, decodeLegacy(c.bytes));
  }
}

// Both paths must write after the text already in `out`: convertAppend starts at out.size(), and
// the second call, pure ASCII, takes the plain append path.
TEST(CodePage, DecodeAppendKeepsWhatIsThere) {
  std::string out = "x:";
  decodeLegacyAppend(kSeoulTaxiCp949, out);
  decodeLegacyAppend("!", out);
  EXPECT_EQ("x:" + kSeoulTaxiUtf8 + "!", out);
}

TEST(CodePage, Encode) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;
  };
  // Encoding skips a whole UTF-8 character per failure, so a four-byte character gives one '?'. A
  // stray byte, or a lead byte whose next byte is no continuation, skips only itself and leaves
  // the following ASCII intact.
  const Case cases[] = {
      {"ASCII", "A123,37.5", "A123,37.5"},
      {"emoji becomes one question mark",
       "a\xF0\x9F\x98\x80"
       "b",
       "a?b"},
      {"Latin letter not in CP949", "caf\xC3\xA9", "caf?"},
      {"Korean next to a Thai letter", "\xEC\x84\x9C\xE0\xB8\x81", "\xBC\xAD?"},
      {"invalid UTF-8 byte",
       "a\xFF"
       "b",
       "a?b"},
      {"lead byte without its continuation",
       "a\xE0"
       "bc",
       "a?bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bytes, encodeLegacy(c.utf8));
  }
}

TEST(CodePage, Utf16) {
  const std::string text = "A\xEC\x84\x9C\xF0\x9F\x98\x80";  // A, 서, an emoji (a surrogate pair)
  const std::string le("A\0\x1C\xC1\x3D\xD8\x00\xDE", 8);
  const std::string be("\0A\xC1\x1C\xD8\x3D\xDE\x00", 8);
  EXPECT_EQ(le, encodeUtf16(text, false));
  EXPECT_EQ(be, encodeUtf16(text, true));
  EXPECT_EQ(text, decodeUtf16(le, false));
  EXPECT_EQ(text, decodeUtf16(be, true));
  // Both inputs end part-way through a character, so a single replacement stands for what is left
  // after "a".
  EXPECT_EQ("a" + kReplacement, decodeUtf16(std::string("a\0\x3D\xD8", 4), false))
      << "a lone high surrogate";
  EXPECT_EQ("a" + kReplacement, decodeUtf16(std::string("a\0b", 3), false)) << "an odd last byte";
}

TEST(CodePage, IsAscii) {
  EXPECT_TRUE(isAscii(""));
  EXPECT_TRUE(isAscii("0123456789abcdef\x7F"));
  EXPECT_FALSE(isAscii("0123456789abcdef\x80"));  // past the first eight-byte word
  EXPECT_FALSE(isAscii("\xEC\x84\x9C"));
  // One byte above 0x7F anywhere in a longer text, in every word of a
  // 32-byte group and in the words and bytes after the groups.
  const std::string plain(75, '\x7F');
  // 75 bytes make two 32-byte groups, one eight-byte word and three single bytes, so moving the
  // high byte over every position reaches each loop of isAscii; 0x7F, the highest ASCII byte, must
  // pass.
  EXPECT_TRUE(isAscii(plain));
  for (std::size_t at = 0; at < plain.size(); ++at) {
    std::string text = plain;
    text[at] = '\x80';
    EXPECT_FALSE(isAscii(text)) << "high byte at " << at;
  }
}

}  // namespace
}  // namespace core
