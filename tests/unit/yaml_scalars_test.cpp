/*
 * Table-driven tests fix how scalar texts get typed and decoded. The first test gives untagged
 * texts to resolvePlainTag and checks the tag it returns. The second passes tag and text pairs
 * through decodeScalar and Document normalization by way of shown, then compares the type word and
 * value a reader's user would see. The rows cover casing, base prefixes, underscores, overflow,
 * special floats, timestamp layouts and impossible dates.
 */
#include "readers/yaml_scalars.h"

#include <gtest/gtest.h>

#include "model/document.h"

namespace varnel::config {
namespace {

TEST(YamlScalars, PlainTextsResolveToTheirTags) {
  struct Case {
    std::string text, tag;
  };
  // Casing matters per spelling: "NULL" is expected as null but "nULL" as a string, and "0x1F" as
  // int while "0X1F" stays a string. "yes" and "on" are strings, not booleans. A decimal past 64
  // bits such as "18446744073709551616" still resolves to int, yet the hex "0x10000000000000000"
  // does not.
  const std::vector<Case> cases = {
      {"", "!!null"},
      {"~", "!!null"},
      {"null", "!!null"},
      {"NULL", "!!null"},
      {"nULL", "!!str"},
      {"true", "!!bool"},
      {"False", "!!bool"},
      {"yes", "!!str"},
      {"on", "!!str"},
      {"<<", "!!merge"},
      {"<<<", "!!str"},
      {"0", "!!int"},
      {"-17", "!!int"},
      {"+5", "!!int"},
      {"0123", "!!int"},
      {"0x1F", "!!int"},
      {"0X1F", "!!str"},
      {"0o17", "!!int"},
      {"0b101", "!!int"},
      {"0b102", "!!str"},
      {"1_000", "!!int"},
      {"_1", "!!str"},
      {"0x", "!!str"},
      {"1.50", "!!float"},
      {".5", "!!float"},
      {"1.", "!!float"},
      {"1e3", "!!float"},
      {"-1.5E-3", "!!float"},
      {".", "!!str"},
      {"1e", "!!str"},
      {".inf", "!!float"},
      {"-.Inf", "!!float"},
      {".NaN", "!!float"},
      {"-.nan", "!!str"},
      {"1e400", "!!float"},
      {"2001-12-14", "!!timestamp"},
      {"2001-12-14t21:59:43.10-05:00", "!!timestamp"},
      {"2001-12-14 21:59:43.10 -5", "!!timestamp"},
      {"2001-1-2 3:04:05", "!!timestamp"},
      {"2001-1-2", "!!str"},
      {"2001-02-30", "!!str"},
      {"2001-12-14 25:00:00", "!!str"},
      {"12:30:00", "!!str"},
      {"1.2.3", "!!str"},
      {"-", "!!str"},
      {"hello", "!!str"},
      {"18446744073709551615", "!!int"},
      {"18446744073709551616", "!!int"},
      {"0x10000000000000000", "!!str"},
  };
  // Streaming c.text names the failing row, since every row shares this one expectation.
  for (const auto& c : cases) EXPECT_EQ(resolvePlainTag(c.text), c.tag) << c.text;
}

// The entry text each decoded value produces, as the reader's users see it.
std::string shown(std::string_view tag, std::string_view text) {
  // An empty optional means the text does not fit the tag; it becomes a marker string so the table
  // compares it like any other result.
  const std::optional<GenericValue> value = decodeScalar(tag, text);
  if (!value) return "<does not fit>";
  // A fresh Document per call keeps earlier values out. Reading Entries.front() expects Normalize
  // to add at least one entry.
  Document doc;
  doc.Normalize(*value);
  // Word turns the entry type into the label the table expects, such as "number" or "datetime".
  return std::string(Word(doc.Entries.front().Type)) + " " + std::string(doc.Entries.front().Value);
}

TEST(YamlScalars, TaggedTextsDecodeOrDoNotFit) {
  struct Case {
    std::string tag, text, shown;
  };
  // Integers past the int64 range keep all their digits, e.g. "-9223372036854775809". Float
  // overflow gives ±Inf and underflow gives 0. Timestamps are shifted to UTC: 21:59:43.10 at
  // offset -05:00 plus five hours is 2001-12-15T02:59:43.1Z. Fractions are cut to nine digits.
  // 1900 is not a leap year, so 1900-02-29 does not fit.
  const std::vector<Case> cases = {
      {"!!str", "0x1F", "string 0x1F"},
      {"!!int", "0x1F", "number 31"},
      {"!!int", "-0o17", "number -15"},
      {"!!int", "0b1111_0000", "number 240"},
      {"!!int", "1_000", "number 1000"},
      {"!!int", "0123", "number 123"},
      {"!!int", "9223372036854775807", "number 9223372036854775807"},
      {"!!int", "9223372036854775808", "number 9223372036854775808"},
      {"!!int", "-9223372036854775808", "number -9223372036854775808"},
      {"!!int", "-9223372036854775809", "number -9223372036854775809"},
      {"!!int", "18446744073709551616", "number 18446744073709551616"},
      {"!!int", "word", "<does not fit>"},
      {"!!int", "1.5", "<does not fit>"},
      {"!!float", "1.50", "number 1.5"},
      {"!!float", "1", "number 1"},
      {"!!float", "1e6", "number 1e+06"},
      {"!!float", "+.5", "number 0.5"},
      {"!!float", "-.inf", "number -Inf"},
      {"!!float", ".nan", "number NaN"},
      {"!!float", "1e400", "number +Inf"},
      {"!!float", "-1e400", "number -Inf"},
      {"!!float", "1e-400", "number 0"},
      {"!!float", "0.000001e-400", "number 0"},
      {"!!float", "0x1F", "<does not fit>"},
      {"!!bool", "TRUE", "boolean true"},
      {"!!bool", "yes", "<does not fit>"},
      {"!!null", "", "null null"},
      {"!!null", "~", "null null"},
      {"!!null", "nothing", "<does not fit>"},
      {"!!timestamp", "2001-12-14", "datetime 2001-12-14T00:00:00Z"},
      {"!!timestamp", "2001-12-14t21:59:43.10-05:00", "datetime 2001-12-15T02:59:43.1Z"},
      {"!!timestamp", "2001-12-14 21:59:43.10 -5", "datetime 2001-12-15T02:59:43.1Z"},
      {"!!timestamp", "2001-12-15 2:59:43.10", "datetime 2001-12-15T02:59:43.1Z"},
      {"!!timestamp", "2001-12-15T02:59:43.123456789123Z", "datetime 2001-12-15T02:59:43.123456789Z"},
      {"!!timestamp", "1979-05-27T00:32:00+07:30", "datetime 1979-05-26T17:02:00Z"},
      {"!!timestamp", "2000-02-29", "datetime 2000-02-29T00:00:00Z"},
      {"!!timestamp", "1900-02-29", "<does not fit>"},
      {"!!timestamp", "2001-12-14 21:59", "<does not fit>"},
      {"!!timestamp", "2001-12-14T21:59:43+24", "<does not fit>"},
      {"!!timestamp", "today", "<does not fit>"},
      {"!!binary", "AAAA", "<does not fit>"},
  };
  // The message gives both tag and text, because the same text can appear under several tags.
  for (const auto& c : cases) EXPECT_EQ(shown(c.tag, c.text), c.shown) << c.tag << " " << c.text;
}

}  // namespace
}  // namespace varnel::config
