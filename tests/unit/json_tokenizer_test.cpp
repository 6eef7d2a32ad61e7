/*
 * Checks JsonTokenizer, which returns one JSON token per next() call, skipping commas and colons,
 * until a token of kind end. more() reports whether the container just entered or the element just
 * read is followed by another element. tokensOf turns the stream into words, and errorOffset
 * returns the offset of the ReadError of kind jsonSyntax that a bad text throws. Unlike a tape,
 * the stream has explicit open and close tokens instead of container ends.
 */
#include "readers/json_tokenizer.h"

#include <gtest/gtest.h>

#include "model/read_error.h"

namespace varnel::config {
namespace {

using Kind = JsonToken::Kind;

// Every token as one word, numbers and strings with their text.
std::vector<std::string> tokensOf(std::string_view text) {
  JsonTokenizer t(text);
  std::vector<std::string> out;
  for (;;) {
    const JsonToken tok = t.next();
    switch (tok.kind) {
      case Kind::beginArray: out.push_back("["); break;
      case Kind::endArray: out.push_back("]"); break;
      case Kind::beginObject: out.push_back("{"); break;
      case Kind::endObject: out.push_back("}"); break;
      case Kind::string: out.push_back("s:" + std::string(tok.text)); break;
      case Kind::number: out.push_back("n:" + std::string(tok.text)); break;
      // Booleans carry their value in flag rather than in text.
      case Kind::boolean: out.push_back(tok.flag ? "true" : "false"); break;
      case Kind::null: out.push_back("null"); break;
      case Kind::end: return out;
    }
  }
}

// tokensOf reads up to the end token, so trailing text such as the 2 in "1 2" is rejected by the
// tokenizer itself, not found by a later check.
std::size_t errorOffset(std::string_view text) {
  try {
    tokensOf(text);
  } catch (const ReadError& e) {
    EXPECT_EQ(e.kind, ReadError::Kind::jsonSyntax);
    return e.offset;
  }
  ADD_FAILURE() << "accepted: " << text;
  return 0;
}

TEST(JsonTokenizer, TokensWithoutCommasOrColons) {
  EXPECT_EQ(tokensOf(R"( {"a": [1, -2.5e+3, true], "b": {"c": null}, "d": false} )"),
            (std::vector<std::string>{"{", "s:a", "[", "n:1", "n:-2.5e+3", "true", "]", "s:b", "{", "s:c", "null", "}",
                                      "s:d", "false", "}"}));
}

TEST(JsonTokenizer, NumbersStayAsWritten) {
  EXPECT_EQ(
      tokensOf("[1.50, 1E+2, 1e5000, -0, 123456789012345678901234567890]"),
      (std::vector<std::string>{"[", "n:1.50", "n:1E+2", "n:1e5000", "n:-0", "n:123456789012345678901234567890", "]"}));
}

TEST(JsonTokenizer, StringEscapes) {
  EXPECT_EQ(tokensOf(R"(["a\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "\ud800x", "\udc00", "\u0000"])"),
            (std::vector<std::string>{"[", "s:a\"\\/\b\f\n\r\t", "s:\xC3\xA9\xE2\x82\xAC", "s:\xF0\x9F\x98\x80",
                                      "s:\xEF\xBF\xBDx", "s:\xEF\xBF\xBD", std::string("s:\0", 3), "]"}));
}

TEST(JsonTokenizer, MoreReportsFollowingElements) {
  // In order, more() is true after [ because 1 follows, true after 1 because [] follows, and false
  // after the inner [ because it is empty. It is true after that ] because {} follows, false after
  // {, and false after } because the outer array ends there.
  JsonTokenizer t("[1, [], {}]");
  t.next();
  EXPECT_TRUE(t.more());
  t.next();
  EXPECT_TRUE(t.more());
  t.next();
  EXPECT_FALSE(t.more());
  t.next();
  EXPECT_TRUE(t.more());
  t.next();
  EXPECT_FALSE(t.more());
  t.next();
  EXPECT_FALSE(t.more());
  t.next();
  EXPECT_EQ(t.next().kind, Kind::end);
}

TEST(JsonTokenizer, RejectsWithTheOffsetOfTheProblem) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},     {"[1,]", 3},      {"[1 2]", 3}, {"{\"a\" 1}", 5}, {"{\"a\":1,}", 7}, {"{1:2}", 1},       {"[01]", 2},
      {"[1.]", 3}, {"[-]", 2},       {"[.5]", 1},  {"\"a\tb\"", 2},  {"\"\\x\"", 2},    {"[\"\\u12\"]", 4}, {"tru", 0},
      {"[1}", 2},  {"{\"a\":1]", 6}, {"[1", 2},    {"1 2", 2},       {"NaN", 0},        {"\"abc", 4},
  };
  for (const auto& [text, offset] : cases) EXPECT_EQ(errorOffset(text), offset) << text;
}

TEST(JsonTokenizer, DeepNestingUsesNoRecursion) {
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  JsonTokenizer t(deep);
  std::size_t count = 0;
  while (t.next().kind != Kind::end) ++count;
  // A million [ and a million ] tokens, each counted, with no depth limit in the tokenizer.
  EXPECT_EQ(count, 2000000u);
}

}  // namespace
}  // namespace varnel::config
