// The readers against the public JSON and TOML conformance suites. The data
// lives outside the repository; without it these tests skip.
#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <filesystem>

#include "model/read_error.h"
#include "model/text.h"
#include "model/value_text.h"
#include "readers/json_tape.h"
#include "readers/parse.h"
#include "readers/readers.h"
#include "test_support.h"

namespace varnel::config {
namespace {

namespace fs = std::filesystem;

// VARNEL_CONFORMANCE_DIR comes from the build and names the root holding the json and toml suites.
fs::path suite(const char* name) { return fs::path(VARNEL_CONFORMANCE_DIR) / name; }

// GTEST_SKIP returns from the enclosing function, so this macro must be used directly in a TEST
// body.
#define REQUIRE_SUITE(dir) \
  if (!fs::is_directory(dir)) GTEST_SKIP() << "conformance data not found at " << (dir)

// Directory iteration order is unspecified, so the paths are sorted to make runs and failure
// messages repeat in the same order.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (item.is_regular_file() && item.path().extension() == extension) out.push_back(item.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A file refused by this check is expected to fail with an encoding diagnostic rather than a
// syntax one. The check allows a leading UTF-8 byte order mark, then requires no NUL byte and
// valid UTF-8.
bool passesEncodingCheck(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes.find('\0') == std::string_view::npos && isValidUtf8(bytes);
}

// Diagnostic codes are compared through Word, the same text form the expectations use.
bool hasCode(const Document& doc, std::string_view code) {
  for (const auto& d : doc.Diagnostics) {
    if (Word(d.Code) == code) return true;
  }
  return false;
}

// File prefixes set the outcome: y_ files must be read without a syntax diagnostic, n_ files must
// be refused, and others may go either way. The counts pin the suite's contents, so an added or
// lost file fails the test.
TEST(JsonConformance, AcceptsYRejectsNSurvivesI) {
  const fs::path dir = suite("json") / "test_parsing";
  REQUIRE_SUITE(dir);
  int accepted = 0, rejected = 0, implementationDefined = 0;
  for (const fs::path& file : filesIn(dir, ".json")) {
    const std::string name = file.filename().string();
    const std::string bytes = test::readFile(file.string());
    const Document doc = Parse(name, bytes);
    if (name.starts_with("y_")) {
      EXPECT_FALSE(hasCode(doc, "syntax")) << name;
      EXPECT_TRUE(doc.Valid) << name;
      ++accepted;
    } else if (name.starts_with("n_")) {
      // A few files are refused for their bytes before JSON is read at all.
      EXPECT_TRUE(hasCode(doc, passesEncodingCheck(bytes) ? "syntax" : "encoding")) << name;
      EXPECT_FALSE(doc.Valid) << name;
      ++rejected;
    } else {
      // Each implementation-defined file is expected to produce at least one diagnostic, whether
      // it is accepted or refused.
      EXPECT_EQ(doc.Diagnostics.empty(), false) << name;  // any outcome, as long as it finished
      ++implementationDefined;
    }
  }
  EXPECT_EQ(accepted, 95);
  EXPECT_EQ(rejected, 188);
  EXPECT_EQ(implementationDefined, 35);
}

// Read as a JSON-with-comments name with the extended reading, every y_
// file is still accepted and every n_ file refused, except those whose only
// fault is a comment or a comma before the closing bracket, which such files
// allow.
TEST(JsonConformance, ExtendedReadingOfJsonWithComments) {
  const fs::path dir = suite("json") / "test_parsing";
  REQUIRE_SUITE(dir);
  // These six n_ files break plain JSON only with comments or a trailing comma.
  const std::set<std::string> allowed = {
      "n_array_extra_comma.json",           "n_array_number_and_comma.json",
      "n_object_trailing_comma.json",       "n_object_trailing_comment.json",
      "n_object_trailing_comment_slash_open.json", "n_structure_object_with_comment.json",
  };
  ParseOptions options;
  options.extended = true;
  std::set<std::string> accepted;
  for (const fs::path& file : filesIn(dir, ".json")) {
    const std::string name = file.filename().string();
    const std::string bytes = test::readFile(file.string());
    // The path puts the file in a .vscode directory, which with the extended option is read as
    // JSON with comments.
    const Document doc = Parse("/repo/.vscode/" + name, bytes, options);
    if (name.starts_with("y_")) {
      EXPECT_TRUE(doc.Valid) << name;
    }
    if (name.starts_with("n_") && doc.Valid) accepted.insert(name);
    // Under its own name a file reads the same either way.
    EXPECT_EQ(Parse(name, bytes, options).Valid, Parse(name, bytes).Valid) << name;
  }
  EXPECT_EQ(accepted, allowed);
}

// The n_ files whose bytes pass the encoding check must fail in the tokenizer
// or the reader itself, never later.
TEST(JsonConformance, TokenizerRejectsEveryNFileDirectly) {
  const fs::path dir = suite("json") / "test_parsing";
  REQUIRE_SUITE(dir);
  for (const fs::path& file : filesIn(dir, ".json")) {
    const std::string name = file.filename().string();
    if (!name.starts_with("n_")) continue;
    const std::string bytes = test::readFile(file.string());
    if (!passesEncodingCheck(bytes)) continue;
    Document doc;
    // Called on a fresh Document without Parse, readJsonText itself must throw ReadError for each
    // such file.
    EXPECT_THROW(readJsonText(doc, bytes), ReadError) << name;
  }
}

// --- TOML: expected values come as toml-test's tagged JSON. -----------------

std::int64_t parseInt(const std::string& s) { return std::stoll(s); }

// "HH:MM:SS[.fff...]" into a local time.
LocalTime parseTime(const std::string& s) {
  // The fields sit at fixed offsets: hours at 0, minutes at 3 and seconds at 6, with a fraction
  // only after a dot at 8.
  LocalTime t{std::stoi(s.substr(0, 2)), std::stoi(s.substr(3, 2)), std::stoi(s.substr(6, 2)), 0, 0};
  // The fraction is right-padded to nine digits for nanoseconds, so ".5" gives 500000000 ns while
  // fractionDigits keeps 1.
  if (s.size() > 9 && s[8] == '.') {
    std::string digits = s.substr(9);
    t.fractionDigits = int(digits.size());
    digits.resize(9, '0');
    t.nanosecond = std::uint32_t(std::stoul(digits));
  }
  return t;
}

LocalDate parseDate(const std::string& s) {
  return LocalDate{std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2))};
}

GenericValue taggedLeaf(const std::string& type, const std::string& value) {
  if (type == "string") return value;
  if (type == "integer") return parseInt(value);
  if (type == "bool") return value == "true";
  if (type == "float") {
    // A leading plus is dropped. inf and nan are spelled out in the tags, and any nan variant maps
    // to a quiet NaN.
    const std::string v = value[0] == '+' ? value.substr(1) : value;
    if (v == "inf") return HUGE_VAL;
    if (v == "-inf") return -HUGE_VAL;
    if (v.find("nan") != std::string::npos) return std::nan("");
    return std::stod(v);
  }
  if (type == "date-local") return parseDate(value);
  if (type == "time-local") return parseTime(value);
  // The remaining tags are date-times: the date fills the first ten characters and the time starts
  // at index 11.
  const LocalDateTime local{parseDate(value), parseTime(value.substr(11))};
  if (type == "datetime-local") return local;
  // Offset date-time: the zone follows the time.
  const std::size_t zone = value.find_first_of("Zz+-", 19);
  std::int64_t offset = 0;
  if (zone != std::string::npos && value[zone] != 'Z' && value[zone] != 'z') {
    // "+05:30" gives (5 × 60 + 30) × 60 = 19800 seconds. The offset is subtracted below to reach
    // UTC.
    offset = (std::stoi(value.substr(zone + 1, 2)) * 60 + std::stoi(value.substr(zone + 4, 2))) * 60;
    if (value[zone] == '-') offset = -offset;
  }
  const LocalTime t = parseTime(value.substr(11, zone == std::string::npos ? std::string::npos : zone - 11));
  // Seconds since the epoch come from the day count times 86400 plus the time of day, with
  // nanoseconds kept separately.
  return Instant{daysFromCivil(local.date.year, local.date.month, local.date.day) * 86400 + t.hour * 3600 +
                     t.minute * 60 + t.second - offset,
                 t.nanosecond};
}

// A map with exactly two string fields, type and value, becomes a typed leaf. Other maps and lists
// are rebuilt member by member, keeping their order.
GenericValue fromTagged(const GenericValue& json) {
  if (const auto* list = std::get_if<GenericList>(&json.data)) {
    GenericList out;
    for (const auto& item : *list) out.push_back(fromTagged(item));
    return out;
  }
  const auto& map = std::get<GenericMap>(json.data);
  const auto text = [&map](std::string_view name) -> const std::string* {
    for (const auto& [k, v] : map) {
      if (k == name) return std::get_if<std::string>(&v.data);
    }
    return nullptr;
  };
  if (map.size() == 2 && text("type") && text("value")) return taggedLeaf(*text("type"), *text("value"));
  GenericMap out;
  for (const auto& [k, v] : map) out.emplace_back(k, fromTagged(v));
  return out;
}

// Fractional seconds are compared to the millisecond, as the suite asks.
std::string comparable(const Entry& e) {
  // Numbers go through a double and formatFloat so spellings such as 1e2 and 100 match. Negative
  // zero becomes 0, and NaN and infinities are kept as written.
  if (Word(e.Type) == "number") {
    if (e.Value == "NaN" || e.Value == "+Inf" || e.Value == "-Inf") return std::string(e.Value);
    const double v = std::stod(std::string(e.Value));
    return formatFloat(v == 0 ? 0.0 : v);
  }
  if (Word(e.Type) == "time" || Word(e.Type) == "local datetime" || Word(e.Type) == "datetime") {
    std::string v(e.Value);
    const bool zulu = !v.empty() && v.back() == 'Z';
    if (zulu) v.pop_back();
    const std::size_t dot = v.rfind('.');
    std::string fraction = dot == std::string::npos ? "" : v.substr(dot + 1);
    if (dot != std::string::npos) v.resize(dot);
    // The fraction is cut or padded to three digits: ".123456" becomes "123", and no fraction
    // gives "000". A trailing Z is put back afterwards.
    fraction.resize(3, '0');
    return v + "." + fraction + (zulu ? "Z" : "");
  }
  return std::string(e.Value);
}

TEST(TomlConformance, ValidFilesMatchTheirExpectedValues) {
  const fs::path dir = suite("toml") / "valid";
  REQUIRE_SUITE(dir);
  int files = 0;
  for (const fs::path& file : filesIn(dir, ".toml")) {
    ++files;
    const std::string name = fs::relative(file, dir).string();
    const Document doc = Parse(file.filename().string(), test::readFile(file.string()));
    // Diagnostics.front() assumes an invalid document carries at least one diagnostic.
    ASSERT_TRUE(doc.Valid) << name << ": " << doc.Diagnostics.front().Sentence();

    Document expectedJson;
    fs::path expectedFile = file;
    expectedFile.replace_extension(".json");
    const GenericValue tagged = readJsonText(expectedJson, test::readFile(expectedFile.string())).value;
    Document expected;
    // The expected values pass through the same Normalize as a read document, so entries can be
    // compared one by one, in order.
    expected.Normalize(fromTagged(tagged));

    ASSERT_EQ(doc.Entries.size(), expected.Entries.size()) << name;
    for (std::size_t i = 0; i < doc.Entries.size(); ++i) {
      const Entry& got = doc.Entries[i];
      const Entry& want = expected.Entries[i];
      EXPECT_EQ(got.Key, want.Key) << name;
      EXPECT_EQ(Word(got.Type), Word(want.Type)) << name << " " << got.Key;
      EXPECT_EQ(got.Depth, want.Depth) << name << " " << got.Key;
      EXPECT_EQ(comparable(got), comparable(want)) << name << " " << got.Key;
    }
  }
  // The file count pins the valid suite's contents.
  EXPECT_EQ(files, 210);
}

TEST(TomlConformance, InvalidFilesGiveOneSyntaxError) {
  const fs::path dir = suite("toml") / "invalid";
  REQUIRE_SUITE(dir);
  int files = 0;
  for (const fs::path& file : filesIn(dir, ".toml")) {
    ++files;
    const std::string name = fs::relative(file, dir).string();
    const std::string bytes = test::readFile(file.string());
    const Document doc = Parse(file.filename().string(), bytes);
    // Each invalid file must give exactly one diagnostic, not a cascade of follow-on errors.
    ASSERT_EQ(doc.Diagnostics.size(), 1u) << name;
    EXPECT_EQ(Word(doc.Diagnostics[0].Code), passesEncodingCheck(bytes) ? "syntax" : "encoding") << name;
  }
  EXPECT_EQ(files, 499);
}

}  // namespace
}  // namespace varnel::config
