/*
 * Checks readJsonTape, which reads JSON into a flat JsonTape of tokens without recursion. Each
 * container takes a single token, and end(i) gives the index just past its subtree, so callers
 * skip a child by jumping to its end. text(i) gives a token's written number text or decoded
 * string. words walks the tape by those ends, and errorOffset reports where reading stopped, from
 * a thrown ReadError or from tape.rest. Other tests cover token lines and columns, value and depth
 * limits checked ahead of syntax errors, and the ends set on open containers when reading fails.
 */
#include "readers/json_tape.h"

#include <gtest/gtest.h>

#include "model/read_error.h"

namespace varnel::config {
namespace {

// Limits of ten million values and ten million depth, far above anything the texts here reach, so
// only syntax can fail them.
constexpr JsonTapeLimits roomy{10000000, 10000000};

// A ReadError from readJsonTape passes straight through to the caller.
JsonTape tapeOf(std::string_view text, const JsonTapeLimits& limits = roomy) {
  JsonTape tape;
  readJsonTape(text, limits, tape);
  return tape;
}

// Token `i` and its children as words, numbers and strings with their
// text, each container closed where the tape says it ends.
void words(const JsonTape& tape, std::uint32_t i, std::vector<std::string>& out) {
  const JsonToken& t = tape.tokens[i];
  switch (t.kind) {
    case JsonKind::array:
    case JsonKind::object: {
      const bool array = t.kind == JsonKind::array;
      out.push_back(array ? "[" : "{");
      // The first child sits at i + 1, and each next child at the end of the one before. For an
      // object, member names and values alternate as children.
      for (std::uint32_t c = i + 1; c < tape.end(i); c = tape.end(c)) words(tape, c, out);
      out.push_back(array ? "]" : "}");
      return;
    }
    case JsonKind::string: out.push_back("s:" + std::string(tape.text(i))); return;
    case JsonKind::number: out.push_back("n:" + std::string(tape.text(i))); return;
    case JsonKind::boolean:
    case JsonKind::null: out.push_back(std::string(tape.text(i))); return;
  }
}

std::vector<std::string> tokensOf(std::string_view text) {
  const JsonTape tape = tapeOf(text);
  std::vector<std::string> out;
  words(tape, 0, out);
  return out;
}

// Where reading stopped: a syntax error's offset, or the start of what
// follows the value.
std::size_t errorOffset(std::string_view text) {
  try {
    const JsonTape tape = tapeOf(text);
    // rest is the offset past the value and its trailing whitespace. A text read to its end counts
    // as accepted and fails the test, while for "1 2" rest points at the 2.
    if (tape.rest < text.size()) return tape.rest;
  } catch (const ReadError& e) {
    EXPECT_EQ(e.kind, ReadFailure::syntax);
    EXPECT_TRUE(e.offset.has_value());
    return e.offset.value_or(0);
  }
  ADD_FAILURE() << "accepted: " << text;
  return 0;
}

TEST(JsonTape, TokensWithoutCommasOrColons) {
  EXPECT_EQ(tokensOf(R"( {"a": [1, -2.5e+3, true], "b": {"c": null}, "d": false} )"),
            (std::vector<std::string>{"{", "s:a", "[", "n:1", "n:-2.5e+3", "true", "]", "s:b", "{", "s:c", "null", "}",
                                      "s:d", "false", "}"}));
}

TEST(JsonTape, NumbersStayAsWritten) {
  EXPECT_EQ(
      tokensOf("[1.50, 1E+2, 1e5000, -0, 123456789012345678901234567890]"),
      (std::vector<std::string>{"[", "n:1.50", "n:1E+2", "n:1e5000", "n:-0", "n:123456789012345678901234567890", "]"}));
}

TEST(JsonTape, StringEscapes) {
  EXPECT_EQ(tokensOf(R"(["a\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "\ud800x", "\udc00", "\u0000"])"),
            (std::vector<std::string>{"[", "s:a\"\\/\b\f\n\r\t", "s:\xC3\xA9\xE2\x82\xAC", "s:\xF0\x9F\x98\x80",
                                      "s:\xEF\xBF\xBDx", "s:\xEF\xBF\xBD", std::string("s:\0", 3), "]"}));
}

TEST(JsonTape, ContainersEndPastTheirChildren) {
  const JsonTape tape = tapeOf("[1, [], {\"a\": [2]}] ");
  // Scalars end one past themselves, and an empty array ends right after itself. Index 3 is the
  // object, 4 its name and 5 the inner array, all three ending at 7 with the outer array. values
  // is 6 because the member name "a" is not a value. rest is 20, the whole text including the
  // trailing space.
  const std::vector<std::uint32_t> ends = {7, 2, 3, 7, 5, 7, 7};
  ASSERT_EQ(tape.tokens.size(), ends.size());
  for (std::uint32_t i = 0; i < ends.size(); ++i) EXPECT_EQ(tape.end(i), ends[i]) << i;
  EXPECT_EQ(tape.values, 6);
  EXPECT_EQ(tape.rest, 20u);
}

TEST(JsonTape, PlacesInLinesAndCodePoints) {
  const JsonTape tape = tapeOf("{\"\xC3\xA9\xE2\x82\xAC\": \"\\u00e9\", \"b\":\n\t [true,\r\n  \"\xF0\x9F\x98\x80\", 1]}");
  const std::vector<std::pair<std::int32_t, std::int32_t>> places = {{1, 1}, {1, 2}, {1, 8}, {1, 18}, {2, 3},
                                                                     {2, 4}, {3, 3}, {3, 8}};
  ASSERT_EQ(tape.tokens.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(tape.tokens[i].line, places[i].first) << i;
    EXPECT_EQ(tape.tokens[i].column, places[i].second) << i;
  }
}

TEST(JsonTape, RejectsWithTheOffsetOfTheProblem) {
  // Each offset points at the byte that can't continue the text: the ] after a trailing comma, the
  // digit after a leading 0, the start of an unfinished literal such as tru, or the end of the
  // text for an unclosed string or the empty text.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},     {"[1,]", 3},      {"[1 2]", 3}, {"{\"a\" 1}", 5}, {"{\"a\":1,}", 7}, {"{1:2}", 1},       {"[01]", 2},
      {"[1.]", 3}, {"[-]", 2},       {"[.5]", 1},  {"\"a\tb\"", 2},  {"\"\\x\"", 2},    {"[\"\\u12\"]", 4}, {"tru", 0},
      {"[1}", 2},  {"{\"a\":1]", 6}, {"[1", 2},    {"1 2", 2},       {"NaN", 0},        {"\"abc", 4},
  };
  for (const auto& [text, offset] : cases) EXPECT_EQ(errorOffset(text), offset) << text;
}

// A value counts before the comma before it, a member's value before the
// colon, so a limit is met before a syntax error just past it.
TEST(JsonTape, LimitsComeBeforeTheNextSyntaxError) {
  struct Case {
    std::string text;
    JsonTapeLimits limits;
    ReadFailure failure;
  };
  // "[[[x" opens three arrays, so a depth limit of 2 fails at the third bracket before x is seen,
  // while a limit of 3 lets reading reach x and fail on syntax. Each pair differs in its limit by
  // one.
  const std::vector<Case> cases = {
      {"[1, 2 x", {3, 10}, ReadFailure::limit},   {"[1, 2 x", {4, 10}, ReadFailure::syntax},
      {"{\"a\" 1}", {1, 10}, ReadFailure::limit}, {"{\"a\" 1}", {2, 10}, ReadFailure::syntax},
      {"[[[x", {10, 2}, ReadFailure::limit},      {"[[[x", {10, 3}, ReadFailure::syntax},
  };
  for (const auto& c : cases) {
    try {
      tapeOf(c.text, c.limits);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ReadError& e) {
      EXPECT_EQ(e.kind, c.failure) << c.text << " " << c.limits.values << " " << c.limits.depth;
    }
  }
}

TEST(JsonTape, ACutShortTapeEndsItsOpenContainersAtItsLastToken) {
  JsonTape tape;
  // The tape is filled in place, so after the throw it keeps the 8 tokens read: {, a, [, 1, {, b,
  // 2, c. Every container still open, at indexes 0, 2 and 4, ends at 8, the token count.
  EXPECT_THROW(readJsonTape("{\"a\": [1, {\"b\": 2, \"c\" x", roomy, tape), ReadError);
  ASSERT_EQ(tape.tokens.size(), 8u);
  for (std::uint32_t open : {0u, 2u, 4u}) EXPECT_EQ(tape.end(open), 8u) << open;
}

TEST(JsonTape, DeepNestingUsesNoRecursion) {
  // A million nested arrays, far below the roomy depth limit, give one token each with no closing
  // tokens, so the outermost and the innermost both end at 1000000.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const JsonTape tape = tapeOf(deep);
  EXPECT_EQ(tape.tokens.size(), 1000000u);
  EXPECT_EQ(tape.end(0), 1000000u);
  EXPECT_EQ(tape.end(999999), 1000000u);
}

}  // namespace
}  // namespace varnel::config
