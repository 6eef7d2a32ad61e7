/*
 * Checks how JSON text becomes a Document's entries and findings, both through Parse and through
 * readJson directly. Repeated members each give a warning and keep their final value. Members come
 * out in byte order of their decoded names, and numbers keep their written text. A failed read
 * leaves no entries but still reports the repeats found before the failure. entryLines prints each
 * entry as path, type, value and a number, and findings prints severity, code, key and a number.
 * Further tests compare direct reading with a normalized tree and probe the depth and value
 * limits.
 */
#include <gtest/gtest.h>

#include "model/read_error.h"
#include "readers/json_reader.h"
#include "readers/parse.h"
#include "readers/readers.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using test::findings;
using Strings = std::vector<std::string>;

// Parses the text under a name ending in .json.
Document json(const std::string& text) { return Parse("x.json", text); }

TEST(JsonReader, DuplicateMembersKeepTheFinalValue) {
  struct Case {
    std::string text;
    Strings entries, findings;
  };
  const std::vector<Case> cases = {
      {R"({"a": 1, "a": 2})", {"a|number|2|1"}, {"warning duplicate a 0"}},
      {R"({"a": {"x": 1, "x": 2}, "a": 3})", {"a|number|3|1"}, {"warning duplicate a.x 0", "warning duplicate a 0"}},
      {R"([{"k": 1, "k": 2}])",
       {"$|array|1 items|0", "$[0]|object|1 items|1", "$[0].k|number|2|2"},
       {"warning duplicate $[0].k 0"}},
      {R"({"my key": 1, "my key": 2})", {"[\"my key\"]|number|2|1"}, {"warning duplicate [\"my key\"] 0"}},
      {R"({"a": 1, "a": 2, "a": 3})", {"a|number|3|1"}, {"warning duplicate a 0", "warning duplicate a 0"}},
      {R"({"k\u0065y": [{"\u0078": 1, "\u0078": 2}], "k\u0065y": 3})",
       {"key|number|3|1"},
       {"warning duplicate key[0].x 0", "warning duplicate key 0"}},
  };
  for (const auto& c : cases) {
    const Document doc = json(c.text);
    EXPECT_EQ(entryLines(doc), c.entries) << c.text;
    EXPECT_EQ(findings(doc), c.findings) << c.text;
  }
}

// Forty members written in descending order, then repeats of two of them, the
// first holding a repeat of its own: findings in reading order, final values.
TEST(JsonReader, DuplicatesInALargeObject) {
  // Members m139 down to m100 with values 39 to 0, then m105 again holding its own repeated x,
  // then m139 again. Here the outer repeat of m105 is warned about before its inner x repeat,
  // because that x repeat lies inside the second copy of m105.
  std::string text = "{";
  for (int i = 39; i >= 0; --i) text += "\"m" + std::to_string(100 + i) + "\": " + std::to_string(i) + ", ";
  text += R"("m105": {"x": 1, "x": 2}, "m139": 7})";
  const Document doc = json(text);
  EXPECT_EQ(entryLines(doc), test::repeatsInALargeMap());
  EXPECT_EQ(findings(doc),
            (Strings{"warning duplicate m105 0", "warning duplicate m105.x 0", "warning duplicate m139 0"}));
}

TEST(JsonReader, ValuesAndLiteralNumbers) {
  // 1.50, 1E+2 and 1e5000 keep their exact spelling, even though 1e5000 is beyond double range. An
  // empty array shows "0 items".
  const Document doc = json(R"({"n": 1.50, "e": 1E+2, "big": 1e5000, "s": "x", "t": true, "z": null, "l": []})");
  EXPECT_EQ(entryLines(doc), (Strings{"big|number|1e5000|1", "e|number|1E+2|1", "l|array|0 items|1", "n|number|1.50|1",
                                      "s|string|x|1", "t|boolean|true|1", "z|null|null|1"}));
}

// Byte order of the decoded names, also where they share their first eight
// bytes, hold a zero byte or end early.
TEST(JsonReader, MembersInByteOrderOfName) {
  const Document doc =
      json(R"({"abcdefghb": 1, "abcdefgha": 2, "ab\u0000x": 3, "ab": 4, "ab\u0000": 5, "\u00e9": 6, "z": 7, "Z": 8})");
  // Z sorts before every lower-case name. ab comes before ab\0, which comes before ab\0x, which
  // comes before abcdefgha, so a shorter prefix and a zero byte both sort low. The non-ASCII name
  // sorts after z. Names with a zero byte or non-ASCII characters are shown quoted.
  EXPECT_EQ(entryLines(doc), (Strings{"Z|number|8|1", "ab|number|4|1", "[\"ab\\u0000\"]|number|5|1",
                                      "[\"ab\\u0000x\"]|number|3|1", "abcdefgha|number|2|1", "abcdefghb|number|1|1",
                                      "z|number|7|1", "[\"\xC3\xA9\"]|number|6|1"}));
}

// Repeats read before reading fails are still told, ahead of the failure.
TEST(JsonReader, RepeatsBeforeAFailureAreWarnedAbout) {
  struct Case {
    std::string text;
    Strings findings;
  };
  // In each case the text fails after some repeats, the last one by nesting 70 arrays. Every
  // warning read before the failure is listed ahead of the syntax error.
  const std::vector<Case> cases = {
      {"{\"a\": 1, \"b\": {\"x\": 1, \"x\": 2}, \"a\": 3,\n \"c\": [1,\n 2 x",
       {"warning duplicate b.x 0", "warning duplicate a 0", "error syntax  3"}},
      {"{\"a\": 1, \"a\"", {"warning duplicate a 0", "error syntax  1"}},
      {"{\"a\": {\"k\": 1, \"k\": 2}, \"a\": 1} x", {"warning duplicate a.k 0", "warning duplicate a 0", "error syntax  0"}},
      {"[{\"a\": 1, \"a\": " + std::string(70, '[') + "]}]", {"warning duplicate $[0].a 0", "error syntax  0"}},
  };
  for (const auto& c : cases) {
    const Document doc = json(c.text);
    EXPECT_FALSE(doc.Valid) << c.text;
    EXPECT_TRUE(doc.Entries.empty()) << c.text;
    EXPECT_EQ(findings(doc), c.findings) << c.text;
  }
}

// Entries, their places and findings as one text per document.
Strings reading(const Document& doc) {
  Strings out = entryLines(doc);
  for (std::size_t i = 0; i < doc.Entries.size(); ++i) {
    // Appends @line:column to each entry's text, relying on entryLines giving one text per entry
    // in entry order.
    out[i] += "@" + std::to_string(doc.Entries[i].Line) + ":" + std::to_string(doc.Entries[i].Column);
  }
  for (const std::string& f : findings(doc)) out.push_back(f);
  return out;
}

// The tree the reader hands out, normalized, reads as the entries it adds.
TEST(JsonReader, TreeAndEntriesAgree) {
  const Strings texts = {
      R"({"b": [1, {"y": null, "x": "\u00e9"}], "a": {"": true, "k": {}}, "b": 2.50})",
      "[\n  {\"\u00e9\": 1, \"e\": 2, \"\u00e9\": 3},\n  [],\n  \"s\"\n]",
      R"({})",
      R"("top")",
      R"({"z": 1, "y": {"q": 1, "p": 2, "q": 3}, "z": {"a": 1}, "a\u0062": 2, "ab": 3})",
  };
  for (const std::string& text : texts) {
    Document direct;
    readJson(direct, text);
    Document normalized;
    // The tree from readJsonText is normalized into a second document, which must produce the same
    // entries, places and findings as the direct read.
    normalized.Normalize(readJsonText(normalized, text).value);
    EXPECT_EQ(reading(direct), reading(normalized)) << text;
    // Every text, even {} and a bare string, yields at least one entry, so the comparison above is
    // never between two empty lists.
    EXPECT_FALSE(direct.Entries.empty()) << text;
  }
}

std::string arrays(int levels, const std::string& inner) {
  // levels opening brackets, the inner text, then the same number of closing brackets.
  return std::string(std::size_t(levels), '[') + inner + std::string(std::size_t(levels), ']');
}

std::string numbers(int count) {
  std::string s = "[";
  for (int i = 0; i < count; ++i) s += i ? ",1" : "1";
  return s + "]";
}

TEST(JsonReader, StructuralLimits) {
  struct Case {
    std::string name, text;
    bool valid;
  };
  // A number inside 64 arrays is allowed but one inside 65 is not, yet 65 nested empty arrays
  // pass. The value cases sit on either side of the value limit, and 100000 unclosed brackets fail
  // as well.
  const std::vector<Case> cases = {
      {"number at depth 64", arrays(64, "1"), true}, {"number at depth 65", arrays(65, "1"), false},
      {"65 empty arrays", arrays(65, ""), true},     {"99999 numbers", numbers(99999), true},
      {"100000 numbers", numbers(100000), false},    {"100000 nested arrays", std::string(100000, '['), false},
  };
  for (const auto& c : cases) {
    const Document doc = json(c.text);
    EXPECT_EQ(doc.Valid, c.valid) << c.name;
    if (!c.valid) {
      ASSERT_FALSE(doc.Diagnostics.empty());
      EXPECT_EQ(Word(doc.Diagnostics.back().Code), "syntax") << c.name;
      // A broken limit is reported with the syntax code and the structural-limits sentence, and no
      // entries are kept.
      EXPECT_EQ(doc.Diagnostics.back().Sentence(), "Configuration exceeds structural limits.") << c.name;
      EXPECT_TRUE(doc.Entries.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace varnel::config
