/*
 * Tests the YAML reader through Parse. entryLines writes each entry as key|type|value|depth, and
 * findings writes diagnostics as severity, code, key and line. The cases cover duplicate keys,
 * scalar typing, block scalars at the end of a file, empty sequence items, integers wider than 64
 * bits, failures with their sentences and lines, and the structural limits of depth and value
 * count. Helpers build nested sequences, long lists and an alias bomb. The last two tests call
 * checkYamlTree directly, with a visit set and a node counter.
 */
#include "readers/yaml_reader.h"

#include <gtest/gtest.h>

#include "model/read_error.h"
#include "readers/parse.h"
#include "readers/readers.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using test::findings;
using Strings = std::vector<std::string>;

Document yaml(const std::string& text) { return Parse("x.yaml", text); }

// The sentences that Sentence() must give for each kind of failure.
const std::string syntax =
    "Invalid YAML syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
const std::string limits = "Configuration exceeds structural limits.";
const std::string multiple = "Multiple YAML documents are unsupported. Inspect each document separately.";
const std::string merge = "YAML merge keys are unsupported. Expand merged mappings before comparison.";

TEST(YamlReader, EntriesAndDuplicateKeys) {
  struct Case {
    std::string text;
    Strings entries, findings;
  };
  // A repeated key keeps its last value and warns at the line of the repeat. In the third case the
  // later "a: 3" replaces the whole object, yet both warnings stay. Plain and quoted spellings of
  // "my key" are one key. Each alias is expanded in place. Empty text reads as an empty object,
  // while a bare "---" reads as null.
  const std::vector<Case> cases = {
      {"a: 1\na: 2\n", {"a|number|2|1"}, {"warning duplicate a 2"}},
      {"- k: 1\n  k: 2\n",
       {"$|array|1 items|0", "$[0]|object|1 items|1", "$[0].k|number|2|2"},
       {"warning duplicate $[0].k 2"}},
      {"a:\n  x: 1\n  x: 2\na: 3\n", {"a|number|3|1"}, {"warning duplicate a.x 3", "warning duplicate a 4"}},
      {"my key: 1\n\"my key\": 2\n", {"[\"my key\"]|number|2|1"}, {"warning duplicate [\"my key\"] 2"}},
      {"base: &b {x: 1}\none: *b\ntwo: *b\n",
       {"base|object|1 items|1", "base.x|number|1|2", "one|object|1 items|1", "one.x|number|1|2",
        "two|object|1 items|1", "two.x|number|1|2"},
       {}},
      {"\"1\": a\n!!str 2: b\n", {"[\"1\"]|string|a|1", "[\"2\"]|string|b|1"}, {}},
      {"a: 0x1F\nb: 1_000\nc: 1.50\nd: 2001-12-14\ne: true\nf:\ng: '1.50'\nh: !!float 3\n",
       {"a|number|31|1", "b|number|1000|1", "c|number|1.5|1", "d|datetime|2001-12-14T00:00:00Z|1", "e|boolean|true|1",
        "f|null|null|1", "g|string|1.50|1", "h|number|3|1"},
       {"warning empty f 0"}},
      {"t: !custom {a: 1}\ns: !!set {b: 2}\nl: !local [1]\n",
       {"l|array|1 items|1", "l[0]|number|1|2", "s|object|1 items|1", "s.b|number|2|2", "t|object|1 items|1",
        "t.a|number|1|2"},
       {}},
      {"42\n", {"$|number|42|0"}, {}},
      {"[1, 2]\n", {"$|array|2 items|0", "$[0]|number|1|1", "$[1]|number|2|1"}, {}},
      {"", {"$|object|0 items|0"}, {"warning empty $ 0"}},
      {"# nothing but a comment\n", {"$|object|0 items|0"}, {"warning empty $ 0"}},
      {"---\n", {"$|null|null|0"}, {"warning empty $ 0"}},
      {"a: 1\n...\n", {"a|number|1|1"}, {}},
  };
  for (const auto& c : cases) {
    const Document doc = yaml(c.text);
    EXPECT_TRUE(doc.Valid) << c.text;
    EXPECT_EQ(entryLines(doc), c.entries) << c.text;
    EXPECT_EQ(findings(doc), c.findings) << c.text;
  }
}

// Block scalars at the very end of a file without a final line feed: clip
// chomping keeps a line break only where the file has one; keep chomping
// keeps what the file holds.
TEST(YamlReader, BlockScalarsAtTheEndOfTheFile) {
  // With no final line feed, clip and keep chomping give "x". A line feed, trailing blanks or
  // blank lines clip to a single "x\n". "|+" keeps both breaks, and CRLF is read as "\n".
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"a: |\n  x", {"a|string|x|1"}},
      {"a: >\n  x\n  y", {"a|string|x y|1"}},
      {"a: |2\n  x", {"a|string|x|1"}},
      {"a: |\n  x\n  y", {"a|string|x\ny|1"}},
      {"- |\n  x", {"$|array|1 items|0", "$[0]|string|x|1"}},
      {"a:\n  - >\n    x", {"a|array|1 items|1", "a[0]|string|x|2"}},
      {"a: |\n  x\n", {"a|string|x\n|1"}},
      {"a: |\n  x\n  ", {"a|string|x\n|1"}},
      {"a: |\n  x\n\n", {"a|string|x\n|1"}},
      {"a: |-\n  x", {"a|string|x|1"}},
      {"a: |+\n  x", {"a|string|x|1"}},
      {"a: |+\n  x\n\n", {"a|string|x\n\n|1"}},
      {"a: |\n  x\r\n", {"a|string|x\n|1"}},
  };
  for (const auto& [text, entries] : cases) {
    const Document doc = yaml(text);
    EXPECT_TRUE(doc.Valid) << text;
    EXPECT_EQ(entryLines(doc), entries) << text;
  }
}

// A sequence item written at its key's own indentation may be empty: its
// value is null, with or without blanks after the dash.
TEST(YamlReader, EmptyItemsOfASequenceAtItsKeysIndentation) {
  // The last four cases show a lone dash inside a scalar, and a dash followed by an indented line,
  // reading as content rather than as an empty item.
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"a:\n-\n- b\n", {"a|array|2 items|1", "a[0]|null|null|2", "a[1]|string|b|2"}},
      {"a:\n- \n- b\n", {"a|array|2 items|1", "a[0]|null|null|2", "a[1]|string|b|2"}},
      {"a:\n- b\n-\n", {"a|array|2 items|1", "a[0]|string|b|2", "a[1]|null|null|2"}},
      {"a:\n-\nc: 1\n", {"a|array|1 items|1", "a[0]|null|null|2", "c|number|1|1"}},
      {"x:\n  a:\n  -   \n  - b\n",
       {"x|object|1 items|1", "x.a|array|2 items|2", "x.a[0]|null|null|3", "x.a[1]|string|b|3"}},
      {"a:\n-\n  x: 1\n-\n- b\n",
       {"a|array|3 items|1", "a[0]|object|1 items|2", "a[0].x|number|1|3", "a[1]|null|null|2", "a[2]|string|b|2"}},
      // A lone dash that is not an empty item reads as before.
      {"a: |\n  -\n  x\n", {"a|string|-\nx\n|1"}},
      {"a: 'x\n  -\n  y'\n", {"a|string|x - y|1"}},
      {"-\n  b\n", {"$|array|1 items|0", "$[0]|string|b|1"}},
      {"a:\n-\n  - b\n", {"a|array|1 items|1", "a[0]|array|1 items|2", "a[0][0]|string|b|3"}},
  };
  for (const auto& [text, entries] : cases) {
    const Document doc = yaml(text);
    EXPECT_TRUE(doc.Valid) << text;
    EXPECT_EQ(entryLines(doc), entries) << text;
  }
}

// Integers beyond 64 bits keep their exact digits, like JSON numbers.
TEST(YamlReader, IntegersBeyondSixtyFourBitsKeepTheirDigits) {
  // 18446744073709551615 is 2^64-1 and -9223372036854775809 lies just below the 64-bit minimum,
  // yet both keep their digits. Underscores and leading zeros are dropped. A hex value too wide
  // stays a string, and a float keeps floating notation.
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"a: 123456789012345678901234567891\nb: 123456789012345678901234567892\n",
       {"a|number|123456789012345678901234567891|1", "b|number|123456789012345678901234567892|1"}},
      {"a: -123456789012345678901234567891\n", {"a|number|-123456789012345678901234567891|1"}},
      {"a: +18446744073709551616\n", {"a|number|18446744073709551616|1"}},
      {"a: 18446744073709551615\n", {"a|number|18446744073709551615|1"}},
      {"a: -9223372036854775809\n", {"a|number|-9223372036854775809|1"}},
      {"a: 1_000_000_000_000_000_000_000\n", {"a|number|1000000000000000000000|1"}},
      {"a: 00012345678901234567890123\n", {"a|number|12345678901234567890123|1"}},
      {"a: 0x1FFFFFFFFFFFFFFFFF\n", {"a|string|0x1FFFFFFFFFFFFFFFFF|1"}},
      {"a: !!int 123456789012345678901234567891\n", {"a|number|123456789012345678901234567891|1"}},
      {"a: 1.5e300\n", {"a|number|1.5e+300|1"}},
  };
  for (const auto& [text, entries] : cases) {
    const Document doc = yaml(text);
    EXPECT_TRUE(doc.Valid) << text;
    EXPECT_EQ(entryLines(doc), entries) << text;
  }
}

std::string nested(int sequences, const std::string& inner) {
  // For example, nested(2, "1") gives "[[1]]".
  return std::string(std::size_t(sequences), '[') + inner + std::string(std::size_t(sequences), ']');
}

std::string items(int count) {
  std::string s = "[";
  // For example, items(3) gives "[1,1,1]", which is four values once the list itself is counted.
  for (int i = 0; i < count; ++i) s += i ? ",1" : "1";
  return s + "]";
}

// Nine anchors, each a list of ten aliases of the one before: 10^9 nodes.
std::string aliasBomb() {
  // Each anchor aN is a list of ten aliases of aN-1. a0 holds ten scalars, so a8 alone expands to
  // 10^9 nodes.
  std::string s = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 9; ++i) {
    const std::string prev = "*a" + std::to_string(i - 1);
    s += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int k = 0; k < 10; ++k) s += (k ? ", " : "") + prev;
    s += "]\n";
  }
  return s;
}

// Forty keys written in descending order, then repeats of two of them, the
// first holding a repeat of its own: findings in reading order, final values.
TEST(YamlReader, DuplicatesInALargeMapping) {
  std::string text;
  for (int i = 39; i >= 0; --i) text += "m" + std::to_string(100 + i) + ": " + std::to_string(i) + "\n";
  text += "m105:\n  x: 1\n  x: 2\nm139: 7\n";
  const Document doc = yaml(text);
  EXPECT_EQ(entryLines(doc), test::repeatsInALargeMap());
  EXPECT_EQ(findings(doc),
            (Strings{"warning duplicate m105 41", "warning duplicate m105.x 43", "warning duplicate m139 44"}));
}
TEST(YamlReader, FailuresAndTheirMessages) {
  struct Case {
    std::string name, text, message;
    std::int64_t line;
  };
  const std::vector<Case> cases = {
      {"merge key", "base: &b {x: 1}\nm:\n  <<: *b\n", merge, 0},
      {"merge key with a plain value", "m:\n  <<: {x: 1}\n", merge, 0},
      {"tagged merge key", "m:\n  !!merge x: 1\n", merge, 0},
      {"second document", "a: 1\n---\nb: 2\n", multiple, 0},
      {"second document that fails", "a: 1\n---\n]\n", multiple, 0},
      {"integer key", "1: x\n", syntax, 0},
      {"boolean key", "true: x\n", syntax, 0},
      {"null key", "~: x\n", syntax, 0},
      {"sequence key", "? [a]\n: x\n", syntax, 0},
      {"alias key", "a: &k key\n*k : x\n", syntax, 0},
      {"binary scalar", "a: !!binary AAAA\n", syntax, 0},
      {"local tag on a scalar", "a: !custom x\n", syntax, 0},
      {"cyclic alias", "&a {b: *a}\n", syntax, 0},
      {"tag that does not fit", "a: 1\nb: !!int word\n", syntax, 2},
      {"parser error", "a: 1\nb: c: d\n", syntax, 2},
      {"undefined alias", "a: 1\nb: *nope\n", syntax, 2},
      {"65 nested sequences", nested(65, "1"), limits, 0},
      {"alias step counts as a level", "s: &s 1\nl: " + nested(63, "*s") + "\n", limits, 0},
      {"100001 values", items(100000), limits, 0},
      {"alias bomb", aliasBomb(), limits, 0},
  };
  for (const auto& c : cases) {
    const Document doc = yaml(c.text);
    ASSERT_FALSE(doc.Diagnostics.empty()) << c.name;
    const Diagnostic& d = doc.Diagnostics.back();
    EXPECT_EQ(Word(d.Code), "syntax") << c.name;
    EXPECT_EQ(d.Sentence(), c.message) << c.name;
    EXPECT_EQ(d.Line, c.line) << c.name;
    EXPECT_TRUE(doc.Entries.empty()) << c.name;
    EXPECT_FALSE(doc.Valid) << c.name;
  }
}

TEST(YamlReader, LimitsHoldExactlyAtTheirBounds) {
  // Each bound passes here at exactly the size where the failure cases above are one step over.
  EXPECT_TRUE(yaml(nested(64, "1")).Valid);
  EXPECT_TRUE(yaml("s: &s 1\nl: " + nested(62, "*s") + "\n").Valid);
  // 99999 items plus the list itself make 100000 values, one entry each.
  const Document full = yaml(items(99999));  // with the list itself, 100000 values
  EXPECT_TRUE(full.Valid);
  EXPECT_EQ(full.Entries.size(), 100000u);
}

TEST(YamlReader, DuplicatesBeforeAFailureStay) {
  const Document doc = yaml("a: 1\na: 2\nb: !!binary AAAA\n");
  EXPECT_EQ(findings(doc), (Strings{"warning duplicate a 2", "error syntax  0"}));
}

TEST(YamlReader, AliasBombStopsAtTheNodeLimit) {
  const std::string text = aliasBomb();
  YamlStream stream(text);
  const std::optional<YamlDocument> tree = stream.next();
  ASSERT_TRUE(tree);
  Document doc;
  YamlVisit visiting;
  std::int64_t nodes = 0;
  EXPECT_THROW(checkYamlTree(doc, tree->root(), visiting, nodes), ReadError);
  // The counter stops one past the limit, at 100001, when checkYamlTree throws.
  EXPECT_EQ(nodes, 100001);
}

TEST(YamlReader, NodesLeaveTheVisitSetOnEveryWayOut) {
  // The first text throws on its cycle, while the second returns normally after visiting x twice.
  // In both cases every node must leave the visit set, so that a reused alias like x is not taken
  // for a cycle.
  for (const std::string text : {"&a {b: [1, *a]}\n", "a: &x 1\nb: [*x, *x]\n"}) {
    YamlStream stream(text);
    const std::optional<YamlDocument> tree = stream.next();
    ASSERT_TRUE(tree);
    Document doc;
    YamlVisit visiting;
    std::int64_t nodes = 0;
    try {
      checkYamlTree(doc, tree->root(), visiting, nodes);
    } catch (const ReadError&) {
    }
    EXPECT_TRUE(visiting.empty()) << text;
  }
}

}  // namespace
}  // namespace varnel::config
