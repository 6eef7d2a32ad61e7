#include "model/document.h"

#include <gtest/gtest.h>

#include "model/read_error.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using Strings = std::vector<std::string>;

TEST(DocumentAdd, EmptyRuleDependsOnType) {
  Document doc;
  doc.Add("a", ValueType::null, "null", 0);
  doc.Add("b", ValueType::string, " \t\u00a0", 0);
  doc.Add("c", ValueType::object, "0 items", 0);
  doc.Add("d", ValueType::array, "2 items", 0);
  doc.Add("e", ValueType::number, "", 0);
  doc.Add("f", ValueType::string, "x", 0);
  std::vector<bool> empty;
  for (const auto& e : doc.Entries) empty.push_back(e.Empty);
  EXPECT_EQ(empty, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(DocumentAdd, ContainersAreNeverSecret) {
  Document doc;
  doc.Add("token", ValueType::object, "1 items", 0);
  doc.Add("token", ValueType::string, "abc", 0);
  doc.Add("password", ValueType::null, "null", 0);
  doc.Add("password", ValueType::string, "  ", 0);
  EXPECT_FALSE(doc.Entries[0].Secret);
  EXPECT_TRUE(doc.Entries[1].Secret);
  EXPECT_TRUE(doc.Entries[2].Secret) << "null's text is not blank";
  EXPECT_FALSE(doc.Entries[3].Secret) << "a blank value is empty, not secret";
}

TEST(DocumentAdd, FailsAtTheEntryLimit) {
  Document doc;
  for (int i = 0; i < 100000; ++i) doc.Add("k" + std::to_string(i), ValueType::string, "v", 0);
  try {
    doc.Add("one-more", ValueType::string, "v", 0);
    FAIL() << "expected the entry limit";
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "configuration exceeds 100000 normalized entries");
  }
  EXPECT_EQ(doc.Entries.size(), 100000u);
}

TEST(DocumentIssue, OnlyErrorsInvalidate) {
  Document doc;
  doc.Issue(Severity::warning, Code::empty, "a", 0, Message::empty);
  doc.Issue(Severity::info, Code::summary, "", 0, Message::summary, "1");
  EXPECT_TRUE(doc.Valid);
  doc.Issue(Severity::error, Code::syntax, "", 3, Message::expectedAssignment);
  EXPECT_FALSE(doc.Valid);
  EXPECT_EQ(doc.Diagnostics.size(), 3u);
  EXPECT_EQ(doc.Diagnostics[2].Line, 3);
}

TEST(DocumentSummary, CountsBySeverityAndFlag) {
  Document doc;
  doc.Add("password", ValueType::string, "x", 0);
  doc.Add("e", ValueType::string, "", 0);
  doc.Issue(Severity::error, Code::syntax, "", 0, Message::expectedAssignment);
  doc.Issue(Severity::warning, Code::empty, "e", 0, Message::empty);
  doc.Issue(Severity::warning, Code::secret, "password", 0, Message::secret);
  doc.Issue(Severity::info, Code::summary, "", 0, Message::summary, "1");
  const config::Summary s = doc.Summary("0123456789abcdef");
  EXPECT_EQ(s.ID, "0123456789abcdef");
  EXPECT_EQ(s.Keys, 2);
  EXPECT_EQ(s.Errors, 1);
  EXPECT_EQ(s.Warnings, 2);
  EXPECT_EQ(s.Empty, 1);
  EXPECT_EQ(s.Secrets, 1);
  EXPECT_FALSE(s.Valid);
}

TEST(Visible, MasksEveryValueButContainersAndEmpties) {
  const Entry text{"a", "abc", 1, ValueType::string, false, false};
  const Entry number{"n", "3", 0, ValueType::number, false, false};
  const Entry object{"o", "2 items", 0, ValueType::object, false, false};
  const Entry blank{"b", " ", 0, ValueType::string, false, true};
  EXPECT_EQ(Visible(text, false).Value, maskText);
  EXPECT_EQ(Visible(number, false).Value, maskText);
  EXPECT_EQ(Visible(object, false).Value, "2 items");
  EXPECT_EQ(Visible(blank, false).Value, " ");
  EXPECT_EQ(Visible(text, true), text);
  EXPECT_EQ(Visible(text, false).Key, "a");
  EXPECT_EQ(Visible(text, false).Depth, 1);
  EXPECT_EQ(maskText, "••••••••");
}

GenericValue nested(int levels, GenericValue inner) {
  for (int i = 0; i < levels; ++i) inner = GenericList{std::move(inner)};
  return inner;
}

TEST(Normalize, TopLevelShapes) {
  struct Case {
    const char* name;
    GenericValue value;
    Strings entries;
  };
  const GenericMap inner = {{"b", GenericList{}}};
  const GenericMap outer = {{"a", inner}};
  std::vector<Case> cases = {
      {"empty map", GenericMap{}, {"$|object|0 items|0"}},
      {"scalar", std::string("x"), {"$|string|x|0"}},
      {"list", GenericList{std::int64_t(1), 2.5}, {"$|array|2 items|0", "$[0]|number|1|1", "$[1]|number|2.5|1"}},
      {"nested", outer, {"a|object|1 items|1", "a.b|array|0 items|2"}},
  };
  for (const auto& c : cases) {
    Document doc;
    doc.Normalize(c.value);
    EXPECT_EQ(entryLines(doc), c.entries) << c.name;
  }
}

TEST(Normalize, MembersInByteOrderWithChildPaths) {
  const GenericMap server = {{"x.y", std::int64_t(-4)}};
  const GenericMap map = {
      {"b", true}, {"a", Null{}}, {"B", JsonNumber{"1.50"}}, {"my key", std::string("v")}, {"server", server}};
  Document doc;
  doc.Normalize(map);
  EXPECT_EQ(entryLines(doc), (Strings{"B|number|1.50|1", "a|null|null|1", "b|boolean|true|1", "[\"my key\"]|string|v|1",
                                      "server|object|1 items|1", "server[\"x.y\"]|number|-4|2"}));
}

TEST(Normalize, DepthLimitKeepsEarlierEntries) {
  Document ok;
  ok.Normalize(nested(64, std::int64_t(1)));
  EXPECT_EQ(ok.Entries.size(), 65u);
  EXPECT_EQ(ok.Entries.back().Depth, 64);

  Document deep;
  try {
    deep.Normalize(nested(65, std::int64_t(1)));
    FAIL();
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "structure exceeds 64 levels");
  }
  EXPECT_EQ(deep.Entries.size(), 65u) << "the 65 lists above the value were added";
}

TEST(Normalize, DateAndTimeKinds) {
  const GenericMap map = {{"i", Instant{296638320, 500000000}},
                          {"d", LocalDate{1979, 5, 27}},
                          {"t", LocalTime{7, 32, 0, 500000000, 2}},
                          {"u", LocalDateTime{{1979, 5, 27}, {7, 32, 0, 0, 0}}},
                          {"f", 1e6}};
  Document doc;
  doc.Normalize(map);
  EXPECT_EQ(entryLines(doc), (Strings{"d|date|1979-05-27|1", "f|number|1e+06|1", "i|datetime|1979-05-27T07:32:00.5Z|1",
                                      "t|time|07:32:00.50|1", "u|local datetime|1979-05-27T07:32:00|1"}));
}

}  // namespace
}  // namespace varnel::config
