/*
 * Checks the TOML reader through Parse. Each document becomes a flat list of key|type|value|depth
 * lines, and a failure becomes a single syntax diagnostic carrying its line. The cases cover
 * arrays of tables, each scalar kind with its normalized text, duplicate and malformed
 * declarations, the structural limit on dotted key depth, and dots that must not count as nesting.
 */
#include <gtest/gtest.h>

#include "readers/parse.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using Strings = std::vector<std::string>;

// Marks the test failed, without stopping it, when the text does not parse as valid, and still
// returns the lines so the caller can compare them.
Strings tomlEntries(const std::string& text) {
  const Document doc = Parse("a.toml", text);
  EXPECT_TRUE(doc.Valid) << text;
  return entryLines(doc);
}

TEST(TomlReader, ArraysOfTables) {
  // Each [[servers]] header appends one table, so the array sits at depth 1, each table at 2 and
  // its keys at 3.
  EXPECT_EQ(tomlEntries("[[servers]]\nname = \"a\"\n[[servers]]\nname = \"b\"\n"),
            (Strings{"servers|array|2 items|1", "servers[0]|object|1 items|2", "servers[0].name|string|a|3",
                     "servers[1]|object|1 items|2", "servers[1].name|string|b|3"}));
}

TEST(TomlReader, ScalarKinds) {
  // Values are normalized. Hex and underscores become decimal, floats take their shortest form,
  // and time fractions keep their written digits up to nine. Offset datetimes shift to UTC: 00:32
  // at -07:00 becomes 07:32Z.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"v = 0xff", "v|number|255|1"},
      {"v = -9_223_372_036_854_775_808", "v|number|-9223372036854775808|1"},
      {"v = inf", "v|number|+Inf|1"},
      {"v = -inf", "v|number|-Inf|1"},
      {"v = nan", "v|number|NaN|1"},
      {"v = 1e6", "v|number|1e+06|1"},
      {"v = 3.0", "v|number|3|1"},
      {"v = true", "v|boolean|true|1"},
      {"v = 'lit\\n'", "v|string|lit\\n|1"},
      {"v = \"\"\"\nml\"\"\"", "v|string|ml|1"},
      {"v = 07:32:00.50", "v|time|07:32:00.50|1"},
      {"v = 07:32:00", "v|time|07:32:00|1"},
      {"v = 07:32:00.123456789123", "v|time|07:32:00.123456789|1"},
      {"v = 1979-05-27", "v|date|1979-05-27|1"},
      {"v = 1979-05-27T07:32:00.000", "v|local datetime|1979-05-27T07:32:00.000|1"},
      {"v = 1979-05-27T00:32:00-07:00", "v|datetime|1979-05-27T07:32:00Z|1"},
      {"v = 1979-05-27 00:32:00.999999+01:30", "v|datetime|1979-05-26T23:02:00.999999Z|1"},
  };
  for (const auto& [text, entry] : cases) {
    const Strings entries = tomlEntries(text);
    ASSERT_FALSE(entries.empty()) << text;
    EXPECT_EQ(entries.front(), entry) << text;
  }
  // Quoted non-ASCII keys keep their quotes inside brackets in the entry key, and a one-digit
  // fraction stays one digit.
  EXPECT_EQ(tomlEntries("\"\xC3\xA9\" = 1\n\"\xC3\xA9\xC3\xA9\" = 07:32:00.5\n").back(),
            "[\"\xC3\xA9\xC3\xA9\"]|time|07:32:00.5|1");
}

TEST(TomlReader, DecodeErrorsCarryTheirLine) {
  // A duplicate key, a repeated table header, a missing value and an empty array element each give
  // exactly one diagnostic, at the line of the offending text, with the same sentence.
  const std::vector<std::pair<std::string, std::int64_t>> cases = {
      {"a = 1\nb = 2\na = 3\n", 3},
      {"[t]\nx = 1\n[t]\n", 3},
      {"a = \n", 1},
      {"\n\nv = [1,,2]", 3},
  };
  for (const auto& [text, line] : cases) {
    const Document doc = Parse("a.toml", text);
    ASSERT_EQ(doc.Diagnostics.size(), 1u) << text;
    EXPECT_EQ(Word(doc.Diagnostics[0].Code), "syntax");
    EXPECT_EQ(doc.Diagnostics[0].Line, line) << text;
    EXPECT_EQ(doc.Diagnostics[0].Sentence(),
              "Invalid TOML syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.");
  }
}

TEST(TomlReader, VeryDeepKeysAreRefusedBeforeDecoding) {
  std::string key = "a";
  for (int i = 0; i < 60000; ++i) key += ".a";
  // A key of 60001 dotted parts is refused with the structural-limits sentence instead of the
  // syntax one, whether it appears as a plain key, a table header, an array-of-tables header or an
  // inline-table key.
  for (const std::string& text : {key + " = 1\n", "[" + key + "]\n", "[[" + key + "]]\n", "x = {" + key + " = 1}\n"}) {
    const Document doc = Parse("deep.toml", text);
    ASSERT_EQ(doc.Diagnostics.size(), 1u);
    EXPECT_EQ(Word(doc.Diagnostics[0].Code), "syntax");
    EXPECT_EQ(doc.Diagnostics[0].Sentence(), "Configuration exceeds structural limits.");
  }
  // Deep arrays and inline tables stop at the decoder's own nesting bound.
  const Document arrays = Parse("deep.toml", "v = " + std::string(60000, '[') + std::string(60000, ']'));
  EXPECT_FALSE(arrays.Valid);
}

TEST(TomlReader, DotsInValuesAndStringsDoNotCountAsNesting) {
  // 3000 floats, a string of 3000 dots and a comment of 3000 dots must not count as key nesting.
  // The 3003 entries are the array, its 3001 elements and the string.
  std::string floats = "v = [";
  for (int i = 0; i < 3000; ++i) floats += "1.5, ";
  floats += "2.5]\ns = \"" + std::string(3000, '.') + "\"\n# " + std::string(3000, '.') + "\n";
  const Document doc = Parse("wide.toml", floats);
  EXPECT_TRUE(doc.Valid);
  EXPECT_EQ(doc.Entries.size(), 3003u);
}

}  // namespace
}  // namespace varnel::config
