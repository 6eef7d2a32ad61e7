// The YAML reader against the public yaml-test-suite. The data lives outside
// the repository; without it these tests skip.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <set>

#include "model/read_error.h"
#include "model/text.h"
#include "model/value_text.h"
#include "model/limits.h"
#include "readers/json_tape.h"
#include "readers/parse.h"
#include "readers/readers.h"
#include "readers/yaml_events.h"
#include "readers/yaml_scalars.h"
#include "test_support.h"

namespace varnel::config {
namespace {

namespace fs = std::filesystem;

const fs::path casesDir = fs::path(VARNEL_CONFORMANCE_DIR) / "yaml" / "cases";

#define REQUIRE_SUITE() \
  if (!fs::is_directory(casesDir)) GTEST_SKIP() << "YAML conformance data not found at " << casesDir

struct Case {
  std::string id;
  std::string yaml;
  bool error = false;
  bool hasJson = false;
  std::string json;
};

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const auto& item : fs::directory_iterator(casesDir)) {
    Case c;
    c.id = item.path().filename().string();
    c.yaml = test::readFile((item.path() / "in.yaml").string());
    c.error = fs::exists(item.path() / "error");
    c.hasJson = fs::exists(item.path() / "in.json");
    if (c.hasJson) c.json = test::readFile((item.path() / "in.json").string());
    out.push_back(std::move(c));
  }
  std::sort(out.begin(), out.end(), [](const Case& a, const Case& b) { return a.id < b.id; });
  return out;
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

bool passesEncodingCheck(std::string_view bytes) {
  bytes = withoutByteOrderMark(bytes);
  return bytes.find('\0') == std::string_view::npos && isValidUtf8(bytes);
}

// Every document of the stream, as the parser alone sees it.
void parseWholeStream(std::string_view text) {
  YamlStream stream(text);
  while (stream.next()) {
  }
}

TEST(YamlConformance, ErrorCasesGiveTheSyntaxError) {
  REQUIRE_SUITE();
  int cases = 0;
  for (const Case& c : allCases()) {
    if (!c.error) continue;
    ++cases;
    const Document doc = Parse("in.yaml", c.yaml);
    ASSERT_FALSE(doc.Diagnostics.empty()) << c.id;
    EXPECT_EQ(Word(doc.Diagnostics.back().Code), passesEncodingCheck(c.yaml) ? "syntax" : "encoding") << c.id;
    EXPECT_FALSE(doc.Valid) << c.id;
    // The stream as a whole is refused by the parser too, not only by the
    // reader's rules.
    EXPECT_THROW(parseWholeStream(withoutByteOrderMark(c.yaml)), ReadError) << c.id;
  }
  EXPECT_EQ(cases, 94);
}

TEST(YamlConformance, ValidCasesParseToTheEndOfTheStream) {
  REQUIRE_SUITE();
  int cases = 0;
  for (const Case& c : allCases()) {
    if (c.error) continue;
    ++cases;
    EXPECT_NO_THROW(parseWholeStream(withoutByteOrderMark(c.yaml))) << c.id;
  }
  EXPECT_EQ(cases, 308);
}

// The entries of in.json, or nothing when it holds more than one JSON text.
std::optional<Document> expectedEntries(const std::string& json) {
  Document expected;
  if (isBlank(json)) {
    expected.Normalize(GenericMap{});  // no document reads as an empty map
    return expected;
  }
  try {
    Document scratch;
    expected.Normalize(readJsonText(scratch, json).value);
  } catch (const ReadError&) {
    return std::nullopt;  // several documents
  }
  return expected;
}

double numberValue(std::string_view text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

void expectSameEntries(const Document& got, const Document& want, const std::string& id) {
  ASSERT_EQ(test::entryLines(got).size(), test::entryLines(want).size()) << id;
  for (std::size_t i = 0; i < got.Entries.size(); ++i) {
    const Entry& g = got.Entries[i];
    const Entry& w = want.Entries[i];
    EXPECT_EQ(g.Key, w.Key) << id;
    EXPECT_EQ(g.Depth, w.Depth) << id << " " << g.Key;
    if (Word(g.Type) == "datetime" && Word(w.Type) == "string") {
      // Timestamps are a type here; JSON can only write them as text.
      const auto instant = decodeScalar(yamlTag::timestamp, w.Value);
      ASSERT_TRUE(instant.has_value()) << id << " " << g.Key;
      EXPECT_EQ(g.Value, formatInstant(std::get<Instant>(instant->data))) << id << " " << g.Key;
      continue;
    }
    EXPECT_EQ(Word(g.Type), Word(w.Type)) << id << " " << g.Key;
    if (Word(g.Type) == "number") {
      EXPECT_EQ(numberValue(g.Value), numberValue(w.Value)) << id << " " << g.Key;
    } else {
      EXPECT_EQ(g.Value, w.Value) << id << " " << g.Key;
    }
  }
}

// The reader's own refusals of constructs a flat key list cannot show.
bool refusedByRule(const std::string& yaml, std::string& reason) {
  try {
    Document doc;
    readYaml(doc, withoutByteOrderMark(yaml));
  } catch (const ReadError& e) {
    reason = e.what();
    return reason == "YAML keys must be strings" || reason == "YAML merge unsupported" ||
           reason == "unsupported YAML tag";
  }
  return false;
}

TEST(YamlConformance, AcceptedSingleDocumentsMatchTheirJson) {
  REQUIRE_SUITE();
  int compared = 0, refused = 0, multiple = 0;
  for (const Case& c : allCases()) {
    if (c.error || !c.hasJson) continue;
    const std::optional<Document> want = expectedEntries(c.json);
    if (!want) {
      ++multiple;
      continue;
    }
    const Document got = Parse("in.yaml", c.yaml);
    if (!got.Valid) {
      std::string reason;
      EXPECT_TRUE(refusedByRule(c.yaml, reason)) << c.id << ": " << reason;
      std::cout << "[ YAML     ] " << c.id << " refused: " << reason << "\n";
      ++refused;
      continue;
    }
    ++compared;
    expectSameEntries(got, *want, c.id);
  }
  std::cout << "[ YAML     ] " << compared << " compared with in.json, " << refused
            << " refused by the reader's rules, " << multiple << " with several documents\n";
  EXPECT_EQ(compared + refused + multiple, 279);
}

// The JSON texts of in.json one after the other, as the items of a list,
// and the count of texts.
std::pair<Document, std::size_t> expectedStream(std::string_view json) {
  GenericList values;
  Document scratch;
  while (!isBlank(json)) {
    JsonTape tape;
    readJsonTape(json, {limits::nodes, limits::depth}, tape);
    values.push_back(readJsonText(scratch, json.substr(0, tape.rest)).value);
    json.remove_prefix(tape.rest);
  }
  const std::size_t count = values.size();
  Document expected;
  if (count == 0) {
    expected.Normalize(GenericMap{});  // no document reads as an empty map
  } else if (count == 1) {
    expected.Normalize(std::move(values.front()));
  } else {
    expected.Normalize(std::move(values));
  }
  return {std::move(expected), count};
}

Document readExtended(const std::string& yaml) {
  ParseOptions options;
  options.extended = true;
  return Parse("in.yaml", yaml, options);
}

// The parser's error cases stay refused.
TEST(YamlConformance, ExtendedReadingRefusesTheErrorCasesToo) {
  REQUIRE_SUITE();
  for (const Case& c : allCases()) {
    if (!c.error) continue;
    const Document doc = readExtended(c.yaml);
    ASSERT_FALSE(doc.Diagnostics.empty()) << c.id;
    EXPECT_EQ(Word(doc.Diagnostics.back().Code), passesEncodingCheck(c.yaml) ? "syntax" : "encoding") << c.id;
    EXPECT_FALSE(doc.Valid) << c.id;
  }
}

// Streams read as lists of their documents, tags as text. Cases whose
// entries differ from in.json only where a local tag stays in the value
// text, as the extended reading keeps it, are counted apart.
TEST(YamlConformance, ExtendedReadingMatchesTheJsonOfEveryDocument) {
  REQUIRE_SUITE();
  // Local tags on scalars: "!foo bar" where in.json holds "bar".
  const std::set<std::string> keptTags = {"5TYM", "6CK3", "6WLZ", "7FWL", "9WXW", "C4HZ", "CC74",
                                          "CUP7", "M5C3", "P76L", "Z67P", "Z9M4"};
  int compared = 0, tagged = 0, refused = 0;
  for (const Case& c : allCases()) {
    if (c.error || !c.hasJson) continue;
    const Document got = readExtended(c.yaml);
    if (!got.Valid) {
      std::string reason;
      EXPECT_TRUE(refusedByRule(c.yaml, reason)) << c.id << ": " << reason;
      std::cout << "[ YAML     ] " << c.id << " refused with the extended reading: " << reason << "\n";
      ++refused;
      continue;
    }
    if (keptTags.contains(c.id)) {
      ++tagged;
      continue;
    }
    ++compared;
    expectSameEntries(got, expectedStream(c.json).first, c.id);
  }
  std::cout << "[ YAML     ] extended: " << compared << " compared with in.json, " << tagged
            << " with local tags kept in the text, " << refused << " refused by the reader's rules\n";
  EXPECT_EQ(compared + tagged + refused, 279);
  EXPECT_EQ(tagged, int(keptTags.size()));
}

}  // namespace
}  // namespace varnel::config
