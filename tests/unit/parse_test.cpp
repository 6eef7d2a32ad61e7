/*
 * Checks Parse, which reads a path and its bytes into a Document with entries, diagnostics, a
 * validity flag and the source size. File-level failures (format from the name, a 16 MiB size
 * limit, non-UTF-8 or NUL bytes) give one error and no entries. A byte order mark is dropped, and
 * post-read warnings come before a closing summary. Reader failures turn into a code, a message
 * and a line by their kind. entryLines and findings render entries and diagnostics as strings to
 * compare.
 */
#include "readers/parse.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using test::findings;
using Strings = std::vector<std::string>;

// Records a failure unless there is exactly one diagnostic, then returns the first one.
const Diagnostic& only(const Document& doc) {
  EXPECT_EQ(doc.Diagnostics.size(), 1u);
  return doc.Diagnostics.front();
}

TEST(Parse, FileLevelFailures) {
  struct Case {
    std::string path, data, code, message;
  };
  // 16777217 bytes is one byte over 16 MiB.
  const std::string tooBig(16777217, ' ');
  // The format comes from the file name, so ".txt" and a bare "Makefile" are refused whatever
  // their text. A NUL byte or an invalid byte sequence fails the encoding check.
  const std::vector<Case> cases = {
      {"notes.txt", "a=1", "format", "Unsupported configuration format."},
      {"Makefile", "", "format", "Unsupported configuration format."},
      {"big.json", tooBig, "limit", "File exceeds the 16 MiB limit."},
      {"u16.json", std::string("\xFF\xFE{\0}\0", 6), "encoding",
       "Use UTF-8 text; binary or other encodings are not supported."},
      {"nul.toml", std::string("a = 1\0", 6), "encoding",
       "Use UTF-8 text; binary or other encodings are not supported."},
      {"bad.yaml", "a: \xC3\x28", "encoding", "Use UTF-8 text; binary or other encodings are not supported."},
  };
  for (const auto& c : cases) {
    const Document doc = Parse(c.path, c.data);
    const Diagnostic& d = only(doc);
    EXPECT_EQ(Word(d.Severity), "error") << c.path;
    EXPECT_EQ(Word(d.Code), c.code) << c.path;
    EXPECT_EQ(d.Sentence(), c.message) << c.path;
    EXPECT_FALSE(doc.Valid) << c.path;
    EXPECT_TRUE(doc.Entries.empty()) << c.path;
    // SourceBytes records the input length even when nothing was read.
    EXPECT_EQ(doc.SourceBytes, std::int64_t(c.data.size())) << c.path;
  }
}

TEST(Parse, RecordsNameAndPathAsGiven) {
  // Name is the last path part with its case kept, while Format is lowercase even for ".JSON".
  const Document doc = Parse("/srv/App/Config.JSON", "{}");
  EXPECT_EQ(doc.Name, "Config.JSON");
  EXPECT_EQ(doc.Path, "/srv/App/Config.JSON");
  EXPECT_EQ(doc.Format, "json");
}

TEST(Parse, ExactlySixteenMebibytesIsRead) {
  // 2 brackets, 2 quotes and 16777212 letters make exactly 16777216 bytes, which is accepted. The
  // two entries are the array and its string.
  std::string data = "[\"" + std::string(16777216 - 4, 'x') + "\"]";
  const Document doc = Parse("big.json", data);
  EXPECT_TRUE(doc.Valid);
  EXPECT_EQ(doc.Entries.size(), 2u);
}

TEST(Parse, ByteOrderMarkIsDroppedButCounted) {
  // 3 mark bytes plus 8 bytes of JSON give 11, so the mark is counted in SourceBytes but absent
  // from the entries.
  const Document doc = Parse("a.json", "\xEF\xBB\xBF{\"a\": 1}");
  EXPECT_TRUE(doc.Valid);
  EXPECT_EQ(entryLines(doc), Strings{"a|number|1|1"});
  EXPECT_EQ(doc.SourceBytes, 11);
}

TEST(Parse, PostPassWarningsThenSummary) {
  const Document doc = Parse("a.json", R"({"password": "hunter2", "blank": " ", "z": null})");
  // Warnings come in key order, not file order. A string of spaces and a null both count as empty.
  EXPECT_EQ(findings(doc), (Strings{"warning empty blank 0", "warning secret password 0", "warning empty z 0"}));
  const Diagnostic& last = doc.Diagnostics.back();
  EXPECT_EQ(Word(last.Severity), "info");
  EXPECT_EQ(Word(last.Code), "summary");
  EXPECT_EQ(last.Sentence(),
            "3 normalized entries inspected. Secret detection is heuristic, not a complete security scan.");
}

TEST(Parse, EmptyFiles) {
  const Document toml = Parse("e.toml", "");
  // An empty TOML file is valid: a root "$" object with no items, warned as empty and counted as
  // one entry.
  EXPECT_EQ(entryLines(toml), Strings{"$|object|0 items|0"});
  EXPECT_EQ(findings(toml), Strings{"warning empty $ 0"});
  EXPECT_EQ(toml.Diagnostics.back().Sentence().substr(0, 2), "1 ");

  // An empty JSON file is a syntax error, not an empty document.
  const Document json = Parse("e.json", "");
  EXPECT_EQ(Word(only(json).Code), "syntax");
  EXPECT_EQ(only(json).Sentence(),
            "Invalid JSON syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.");
}

TEST(Parse, JsonSyntaxErrorLineCountsLineFeeds) {
  for (const std::string text : {"{\n  \"a\": 1,\n  oops\n}", "{\r\n  \"a\": 1,\r\n  oops\r\n}"}) {
    const Document doc = Parse("a.json", text);
    EXPECT_EQ(Word(only(doc).Code), "syntax");
    EXPECT_EQ(only(doc).Line, 3);
  }
}

TEST(Parse, SecondJsonValueHasNoLine) {
  for (const std::string text : {"{}\n{}", "{}\n\n x"}) {
    const Document doc = Parse("a.json", text);
    EXPECT_EQ(Word(only(doc).Code), "syntax");
    EXPECT_EQ(only(doc).Line, 0);
    EXPECT_EQ(only(doc).Sentence().substr(0, 13), "Invalid JSON ");
  }
}

TEST(Parse, ReaderLimitsAreStructuralSyntaxErrors) {
  // 70 nested arrays break the reader's depth limit. This is reported under the syntax code with
  // the limits sentence, unlike the limit code at 766.
  const Document doc = Parse("a.json", std::string(70, '[') + std::string(70, ']'));
  EXPECT_EQ(Word(only(doc).Code), "syntax");
  EXPECT_EQ(only(doc).Sentence(), "Configuration exceeds structural limits.");
  EXPECT_EQ(only(doc).Line, 0);
}

// The message follows the kind of failure, never words in the file: user
// names such as "merge", "entries" or "levels" read like any other name.
TEST(Parse, ReaderFailureMessageFollowsItsKind) {
  struct Case {
    std::string path, data, message;
    std::int64_t line;
  };
  const std::string toml =
      "Invalid TOML syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
  const std::string yaml =
      "Invalid YAML syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
  const std::string limits = "Configuration exceeds structural limits.";
  const std::vector<Case> cases = {
      {"merge.toml", "[merge]\na = 1\n[merge]\nb = 2\n", toml, 3},
      {"entries.toml", "[entries]\na = 1\n[entries]\nb = 2\n", toml, 3},
      {"levels.toml", "levels = 1\nlevels = 2\n", toml, 2},
      {"merge.yaml", "a: 1\n<<: {b: 2}\n", "YAML merge keys are unsupported. Expand merged mappings before comparison.",
       0},
      {"two.yaml", "a: 1\n---\nb: 2\n", "Multiple YAML documents are unsupported. Inspect each document separately.",
       0},
      {"deep.yaml", std::string(70, '[') + std::string(70, ']'), limits, 0},
      {"tag.yaml", "a: 1\nmerge: !!int levels\n", yaml, 2},
      {"deep.json", std::string(70, '[') + std::string(70, ']'), limits, 0},
      {"deep.toml", "a = " + std::string(1100, '[') + std::string(1100, ']'), limits, 0},
  };
  for (const auto& c : cases) {
    const Document doc = Parse(c.path, c.data);
    ASSERT_FALSE(doc.Diagnostics.empty()) << c.path;
    // The last diagnostic is checked, since others may come before it.
    const Diagnostic& d = doc.Diagnostics.back();
    EXPECT_EQ(Word(d.Code), "syntax") << c.path;
    EXPECT_EQ(d.Sentence(), c.message) << c.path;
    EXPECT_EQ(d.Line, c.line) << c.path;
  }
}

TEST(Parse, EntryLimitOfAReaderIsStructural) {
  std::string env;
  // i runs from 0 to 100000 inclusive, giving 100001 lines. The reader keeps the first 100000
  // entries and ends with the limits diagnostic.
  for (int i = 0; i <= 100000; ++i) env += "K" + std::to_string(i) + "=1\n";
  const Document doc = Parse(".env", env);
  EXPECT_EQ(doc.Entries.size(), 100000u);
  EXPECT_EQ(Word(doc.Diagnostics.back().Code), "syntax");
  EXPECT_EQ(doc.Diagnostics.back().Sentence(), "Configuration exceeds structural limits.");
}

TEST(Parse, NormalizeLimitKeepsEntriesAndFinishes) {
  // The header has 71 dotted segments. Normalizing stops at depth 64, keeps those 64 tables,
  // reports code limit first and still ends with the summary.
  std::string header = "[t";
  for (int i = 0; i < 70; ++i) header += ".t";
  const Document doc = Parse("deep.toml", header + "]\nk = 1\n");
  EXPECT_FALSE(doc.Valid);
  EXPECT_EQ(doc.Entries.size(), 64u);  // tables at depths 1 to 64
  ASSERT_GE(doc.Diagnostics.size(), 2u);
  EXPECT_EQ(Word(doc.Diagnostics[0].Code), "limit");
  EXPECT_EQ(doc.Diagnostics[0].Sentence(), "Configuration exceeds structural limits.");
  EXPECT_EQ(Word(doc.Diagnostics.back().Code), "summary");
}

}  // namespace
}  // namespace varnel::config
