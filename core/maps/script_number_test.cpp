#include "core/maps/script_number.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/values/parse.h"

namespace core {
namespace {

TEST(ScriptNumber, ZerosBeforeTheWholePartAreDropped) {
  struct Case {
    const char* name;
    const char* text;
    const char* script;
  };
  const Case cases[] = {
      {"zero-padded latitude", "034.81379", "34.81379"},
      {"zero-padded longitude", "0127.0321", "127.0321"},
      {"octal-looking whole number", "0012", "12"},
      {"zeros before the point", "00.5", "0.5"},
      {"zeros alone", "000", "0"},
      {"negative", "-034.8", "-34.8"},
      {"plus", "+034.8", "+34.8"},
      {"zeros before an exponent", "-007e2", "-7e2"},
      {"blanks stay", "  034.8 ", "  34.8 "},
      {"plain", "37.501234", "37.501234"},
      {"zero before the point", "0.5", "0.5"},
      {"negative zero", "-0", "-0"},
      {"zero with exponent", "0e5", "0e5"},
      {"leading plus", "+127.25", "+127.25"},
      {"trailing point", "37.", "37."},
      {"leading point", ".5", ".5"},
      {"exponent with zeros", "37.5e05", "37.5e05"},
      {"decimals with zeros", "37.00500", "37.00500"},
      {"blanks around", " 37.5 ", " 37.5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string scratch;
    EXPECT_EQ(c.script, scriptNumber(c.text, scratch));
  }
}

TEST(ScriptNumber, ScriptReadsTheSameValue) {
  // Random texts that parseReal reads: the result is a JavaScript numeric
  // literal (after blanks and a sign, none with a leading zero before a
  // digit, which is octal or no number at all), of the same value; a text
  // that already is one comes back unchanged, so that a page is written byte
  // for byte as the data it was made from reads.
  const std::regex javaScriptNumber(R"( *[+-]?((0|[1-9]\d*)(\.\d*)?|\.\d+)([eE][+-]?\d+)? *)");
  const char alphabet[] = "0000123456789..-+e ";
  unsigned state = 17;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  int changed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text(1 + next() % 10, '0');
    for (char& c : text) c = alphabet[next() % (sizeof alphabet - 1)];
    double value;
    if (!tryParseReal(text, value)) continue;
    std::string scratch;
    const std::string script(scriptNumber(text, scratch));
    ASSERT_TRUE(std::regex_match(script, javaScriptNumber)) << text << " gave " << script;
    ASSERT_EQ(value, parseReal(script)) << text << " gave " << script;
    if (std::regex_match(text, javaScriptNumber)) {
      ASSERT_EQ(text, script);
    } else {
      ++changed;
    }
  }
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace core
