#include "readers/yaml_event_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "model/read_error.h"
#include "readers/yaml_reader.h"
#include "test_support.h"

namespace varnel::config {
namespace {

std::string nested(int levels) {
  std::string text = "a: ";
  for (int i = 0; i < levels; ++i) text += "[";
  for (int i = 0; i < levels; ++i) text += "]";
  return text + "\n";
}

// Every field of each entry: key, type, value, depth, marks, line, column.
std::vector<std::string> whole(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) {
    out.push_back(std::string(e.Key) + "|" + std::string(Word(e.Type)) + "|" + std::string(e.Value) + "|" +
                  std::to_string(e.Depth) + "|" + (e.Secret ? "secret" : "") + "|" + (e.Empty ? "empty" : "") + "|" +
                  std::to_string(e.Line) + ":" + std::to_string(e.Column));
  }
  return out;
}

// The line of the failure the full reader meets building the first
// document's tree; 0 when it meets none.
std::int64_t treeFailureLine(const std::string& text) {
  try {
    YamlStream(text).next();
  } catch (const ReadError& error) {
    return error.line;
  }
  return 0;
}

// The entries the full reader gives: the node tree, checked, then walked.
std::vector<std::string> treeEntries(const std::string& text) {
  Document doc;
  YamlStream stream(text);
  const std::optional<YamlDocument> first = stream.next();
  EXPECT_TRUE(first.has_value()) << text;
  if (!first) return {};
  YamlVisit visiting;
  std::int64_t nodes = 0;
  checkYamlTree(doc, first->root(), visiting, nodes);
  addYamlEntries(doc, first->root());
  return whole(doc.Entries);
}

TEST(YamlEventEntries, GiveTheEntriesOfTheFullReader) {
  const std::vector<std::string> texts = {
      "b: 1\na: 2\nc: 3\n",
      "z:\n  y: [3, {q: 1, p: 2}]\n  x: {}\n  w: []\na: true\n",
      "- b: 1\n  a: 2\n- [x, y]\n- \"s\"\n",
      "\"my key\": 1\n\"a\\tb\": 2\n'': 3\n\"\\u00e9\": 4\nB: 5\n_: 6\n",
      "a: 0x1F\nb: 1_000\nc: 1.50\nd: 2001-12-14\ne: true\nf:\ng: '1.50'\nh: !!float 3\n",
      "p: 0\nq: -0\nr: 007\ns: -12\nt: +3\nu: 123456789012345678\nv: 9223372036854775808\n",
      "i: 123456789012345678901234567891\nj: -.inf\nk: ~\nl: !!str 12\nm: ! 12\nn: 2001-12-14 21:59:43.10 -5\n",
      "t: !custom {b: 1, a: 2}\nl: !local [1]\n",
      "a: |\n  x\n  y\nb: >\n  folded\n  text\n",
      "a: |\n  no final line feed",
      "password: hunter2\napi_key: \"abc\"\nempty: \"\"\nnested:\n  token: xyz\n",
      "42\n",
      "[2, 1]\n",
      "{}\n",
      "---\n",
      nested(64),
  };
  for (const std::string& text : texts) {
    Document doc;
    ASSERT_TRUE(addEntriesFromEvents(doc, text)) << text;
    EXPECT_EQ(whole(doc.Entries), treeEntries(text)) << text;
    EXPECT_TRUE(doc.Diagnostics.empty()) << text;
  }
}

TEST(YamlEventEntries, LeaveTheRestToTheFullReader) {
  std::string tooMany;
  for (int i = 0; i < 100000; ++i) tooMany += "- 1\n";
  const std::vector<std::string> texts = {
      "a: &x 1\nb: *x\n",        // an anchor and its alias
      "a: 1\nb: {c: &y [2]}\n",  // an anchor, even unused
      "a: 1\nb: 2\na: 3\n",      // a repeated key
      "a:\n  x: 1\n  x: 2\n",    // a repeated key below the top
      "a: 1\n<<: {b: 2}\n",      // a merge key
      "1: a\n",                  // a key that is not text
      "? [a]\n: 1\n",            // a key that is a sequence
      "a: !!binary AAAA\n",      // an unsupported tag
      "a: !!int x\n",            // a text that does not fit its tag
      "a: <<\n",                 // a merge key where a value stands
      "a: 1\n---\nb: 2\n",       // a second document
      "a: 1\n...\n]\n",          // a syntax error after the first document
      "",                        // no document
      nested(65),                // too deep
      tooMany,                   // too many values
  };
  for (const std::string& text : texts) {
    Document doc;
    EXPECT_FALSE(addEntriesFromEvents(doc, text)) << text;
    EXPECT_TRUE(doc.Entries.empty()) << text;
    EXPECT_TRUE(doc.Diagnostics.empty()) << text;
  }
}

TEST(YamlEventEntries, ThrowTheSyntaxErrorOfTheFirstDocument) {
  for (const std::string text : {"a: 1\nb: [1, 2\n", "b: 1\na: {x: 2\n", "- a\nb: 1\n"}) {
    Document doc;
    try {
      addEntriesFromEvents(doc, text);
      ADD_FAILURE() << text;
    } catch (const ReadError& error) {
      EXPECT_EQ(error.kind, ReadFailure::syntax) << text;
      EXPECT_EQ(error.line, treeFailureLine(text)) << text;  // as the full reader fails
      EXPECT_GT(error.line, 0) << text;
    }
    EXPECT_TRUE(doc.Entries.empty()) << text;
  }
}

// Wherever the fast way takes a case of the public yaml-test-suite, it gives
// the full reader's entries. Without the suite's data this test skips.
TEST(YamlEventEntries, MatchTheFullReaderOnTheYamlTestSuite) {
  namespace fs = std::filesystem;
  const fs::path cases = fs::path(VARNEL_CONFORMANCE_DIR) / "yaml" / "cases";
  if (!fs::is_directory(cases)) GTEST_SKIP() << "YAML conformance data not found at " << cases;
  int taken = 0, left = 0, thrown = 0;
  for (const auto& item : fs::directory_iterator(cases)) {
    std::string text = test::readFile((item.path() / "in.yaml").string());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    Document doc;
    bool added = false;
    try {
      added = addEntriesFromEvents(doc, text);
    } catch (const ReadError& error) {
      ++thrown;
      EXPECT_EQ(error.line, treeFailureLine(text)) << item.path();  // as the full reader fails
      EXPECT_GT(error.line, 0) << item.path();
      continue;
    }
    if (!added) {
      ++left;
      continue;
    }
    ++taken;
    EXPECT_FALSE(fs::exists(item.path() / "error")) << item.path();
    EXPECT_EQ(whole(doc.Entries), treeEntries(text)) << item.path();
  }
  std::cout << "[ YAML     ] " << taken << " cases read while the events arrive, " << thrown
            << " refused as the full reader refuses them, " << left << " left to the full reader\n";
  EXPECT_GT(taken, 0);
}

}  // namespace
}  // namespace varnel::config
