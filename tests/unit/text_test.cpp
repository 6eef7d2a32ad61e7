#include "model/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace varnel::config {
namespace {

TEST(Utf8, ValidityFollowsTheStandard) {
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\xE2\x82"}) {
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
  }
}

TEST(CaseMapping, SimpleLowerFoldAndFullUpper) {
  EXPECT_EQ(toLowerSimple("DB_Host \xC3\x89T\xC3\x89"), "db_host \xC3\xA9t\xC3\xA9");
  EXPECT_EQ(toLowerSimple("\xE1\xBA\x9E"), "\xC3\x9F");  // capital sharp s -> sharp s
  EXPECT_EQ(foldCase("Stra\xC3\x9F"
                     "E"),
            "stra\xC3\x9F"
            "e");                            // simple folding keeps sharp s
  EXPECT_EQ(foldCase("\xE2\x84\xAA"), "k");  // Kelvin sign
  EXPECT_EQ(toUpperFull("stra\xC3\x9F"
                        "e"),
            "STRASSE");  // full mapping expands
  EXPECT_EQ(toLowerSimple("a\xFF"
                          "B"),
            "a\xFF"
            "b");  // invalid bytes are kept
}

TEST(TrimSpace, UnicodeWhiteSpace) {
  EXPECT_EQ(trimSpace(" \t\r\n x y \xC2\xA0\xE3\x80\x80"), "x y");
  EXPECT_EQ(trimSpace("\xC2\x85"), "");
  EXPECT_TRUE(isBlank("\xE2\x80\x83\v\f"));
  EXPECT_FALSE(isBlank("\xE2\x80\x8B"));  // zero-width space is not white space
}

TEST(JsonString, HtmlSafeEscaping) {
  std::string out;
  appendJsonString(out, std::string("a\"\\/\b\f\n\r\t\x01\x1f<>&\x7f", 15) + "\xE2\x80\xA8\xE2\x80\xA9\xFF\xC3\xA9");
  EXPECT_EQ(out,
            "\"a\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\\u003c\\u003e\\u0026\x7f\\u2028\\u2029\xEF\xBF\xBD\xC3\xA9\"");
  out.clear();
  appendJsonString(out, std::string_view("\0", 1));
  EXPECT_EQ(out, "\"\\u0000\"");
}

TEST(EscapeControls, ControlsLineBreaksAndStrayBytesShowAsEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <&> \\n", "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <&> \\n"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
      {"\xC2\x9B 2J \xC2\x85", "\\u009b 2J \\u0085"},  // C1 controls: CSI, next line
      {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},  // line and paragraph separators
      {"\x9B 2J \xFF\xC3", "\\x9b 2J \\xff\\xc3"},     // bytes that are not UTF-8
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(escapeControls(text), shown) << text;
  std::string out = "kept ";
  appendEscapedControls(out, "\n");
  EXPECT_EQ(out, "kept \\n");
}

// Long runs are scanned a block at a time: every special byte must be found
// wherever it falls in a block, and bytes around it copied exactly once.
TEST(JsonString, SpecialBytesAtEveryPositionOfALongText) {
  struct Case {
    std::string raw, escaped;
  };
  const std::vector<Case> specials = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"}, {"\x1f", "\\u001f"}, {"<", "\\u003c"},
      {">", "\\u003e"}, {"&", "\\u0026"}, {"\xE2\x80\xA8", "\\u2028"}, {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF", "\xEF\xBF\xBD"}, {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"}, {"\x7f", "\x7f"},
  };
  for (const Case& c : specials) {
    for (std::size_t at = 0; at <= 40; ++at) {
      const std::string before(at, 'a'), after(40 - at, 'b');
      std::string out = "x";
      appendJsonString(out, before + c.raw + after);
      EXPECT_EQ(out, "x\"" + before + c.escaped + after + "\"") << at << " " << c.escaped;
    }
  }
}

}  // namespace
}  // namespace varnel::config
