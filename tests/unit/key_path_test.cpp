/*
 * Checks how Child appends one key segment to a path and how elementPath appends an array index.
 */
#include "model/key_path.h"

#include <gtest/gtest.h>

namespace varnel::config {
namespace {

TEST(Child, JoinsIdentifiersAndQuotesTheRest) {
  struct Case {
    std::string parent, segment, expected;
  };
  const std::vector<Case> cases = {
      {"", "port", "port"},
      {"server", "port", "server.port"},
      {"server", "max-conn", "server.max-conn"},
      {"", "_x1", "_x1"},
      {"", "1st", "[\"1st\"]"},
      {"", "my key", "[\"my key\"]"},
      {"a", "b.c", "a[\"b.c\"]"},
      {"a", "", "a[\"\"]"},
      {"x", "a<b", "x[\"a\\u003cb\"]"},
      {"x", "q\"\\", "x[\"q\\\"\\\\\"]"},
      {"x", "tab\there\x01", "x[\"tab\\there\\u0001\"]"},
      {"x", "caf\xC3\xA9", "x[\"caf\xC3\xA9\"]"},
      {"x", "bad\xFF", "x[\"bad\xEF\xBF\xBD\"]"},
      {"x", "\xE2\x80\xA8", "x[\"\\u2028\"]"},
      {"$[0]", "k", "$[0].k"},
  };
  // A segment made of letters, digits, underscores or hyphens and not starting with a digit is
  // joined by a dot, or stands alone under an empty parent. Any other segment goes into brackets
  // and quotes, with quotes, backslashes, controls and '<' escaped and an invalid byte replaced.
  for (const auto& c : cases) EXPECT_EQ(Child(c.parent, c.segment), c.expected) << c.segment;
}

TEST(ElementPath, UsesTheShownParent) {
  // An empty parent is written as "$" before the index.
  EXPECT_EQ(elementPath("", 0), "$[0]");
  EXPECT_EQ(elementPath("servers", 12), "servers[12]");
  // A bracketed parent is kept exactly as given.
  EXPECT_EQ(elementPath("a[\"b c\"]", 1), "a[\"b c\"][1]");
}

}  // namespace
}  // namespace varnel::config
