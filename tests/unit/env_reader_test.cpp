#include "readers/env_reader.h"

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

const std::string envSyntax =
    "Invalid ENV syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";

// The reader alone, without the reference diagnosis.
Document readEnv(const std::string& text) {
  Document doc;
  parseEnv(doc, text);
  return doc;
}

// The reader alone, with what it hands the reference diagnosis.
struct EnvRead {
  explicit EnvRead(std::string input) : text(std::move(input)), reading(parseEnv(doc, text)) {}
  const EnvVariable& variable(const std::string& name) const {
    for (std::size_t i = 0; i < doc.Entries.size(); ++i) {
      if (doc.Entries[i].Key == name) return reading.variables.at(i);
    }
    throw std::out_of_range(name);
  }
  std::string marked(const std::string& name) const { return reading.marked(variable(name)); }
  std::span<const EnvReference> references(const std::string& name) const {
    return reading.referencesOf(variable(name));
  }

  std::string text;
  Document doc;
  EnvReading reading;
};

std::string refText(const EnvReference& r) {
  return std::string(r.Name) + "@" + std::to_string(r.Line) + ":" + std::to_string(r.Start) + "-" + std::to_string(r.End);
}

Strings refTexts(std::span<const EnvReference> refs) {
  Strings out;
  for (const auto& r : refs) out.push_back(refText(r));
  return out;
}

TEST(EnvReader, EntriesAndLineFindings) {
  struct Case {
    std::string text;
    Strings entries, findings;
  };
  const std::vector<Case> cases = {
      {"", {}, {}},
      {"export FOO=1", {"FOO|string|1|0"}, {}},
      {"export  FOO=1", {"FOO|string|1|0"}, {}},
      {"export\tFOO=1", {}, {"error syntax  1"}},
      {"  FOO=1", {"FOO|string|1|0"}, {"warning whitespace FOO 1"}},
      {"\tFOO=1", {"FOO|string|1|0"}, {"warning whitespace FOO 1"}},
      {"FOO = 1", {"FOO|string|1|0"}, {"warning whitespace FOO 1"}},
      {"FOO= 1", {"FOO|string|1|0"}, {}},
      {"FOO: bar", {}, {"error syntax  1"}},
      {"A=1\nfoo.bar=1\n1FOO=1\nB=2", {"A|string|1|0", "B|string|2|0"}, {"error syntax  2", "error syntax  3"}},
      {"A$=1\n$B=2", {}, {"error syntax  1", "error syntax  2"}},
      {"A=1\nA=2\nA=3", {"A|string|3|0"}, {"warning duplicate A 2", "warning duplicate A 3"}},
      {"A='x' # note\nB=a # b # c\nC=\"a\\nb\"", {"A|string|x|0", "B|string|a # b|0", "C|string|a\nb|0"}, {}},
      {"A='$HOME'", {"A|string|$HOME|0"}, {}},
      {"A=\"\\$HOME\"\nB=\\$HOME\nC=$$HOME", {"A|string|$HOME|0", "B|string|\\$HOME|0", "C|string|$$HOME|0"}, {}},
      {"A=${B:-default}\nB=1", {"A|string|${B:-default}|0", "B|string|1|0"}, {"info env_expression A 1"}},
      {" A = ${X:+y}\n A = 2",
       {"A|string|2|0"},
       {"warning whitespace A 1", "info env_expression A 1", "warning whitespace A 2", "warning duplicate A 2"}},
      {"A=1\r\nB=2\r\n", {"A|string|1|0", "B|string|2|0"}, {}},
      {"A=\"VARNEL_LITERAL_DOLLAR_\"\nB=$$VARNEL_LITERAL_DOLLAR__",
       {"A|string|VARNEL_LITERAL_DOLLAR_|0", "B|string|$$VARNEL_LITERAL_DOLLAR__|0"},
       {}},
      // Text shaped like an internal marker, even spelt with an escape, is kept.
      {"A=\"VARNEL_LITERAL\\_DOLLAR_ costs $5\"", {"A|string|VARNEL_LITERAL_DOLLAR_ costs $5|0"}, {}},
  };
  for (const auto& c : cases) {
    const Document doc = readEnv(c.text);
    EXPECT_EQ(entryLines(doc), c.entries) << c.text;
    EXPECT_EQ(findings(doc), c.findings) << c.text;
  }
}

// An entry carries the decoder's last value of its name, which may come from
// a statement the line walk reads otherwise; the reference diagnosis then
// gives it the value of the name's last assignment as the line walk read it.
TEST(EnvReader, ValuesFollowTheDecodersStatements) {
  struct Case {
    std::string text;
    Strings read, parsed;
  };
  const std::vector<Case> cases = {
      {"A=1\nA: 2\n", {"A|string|2|0"}, {"A|string|2|0"}},         // line 2 is an error: no diagnosis
      {"A=1\nexport\tA=2\n", {"A|string|2|0"}, {"A|string|2|0"}},  // likewise
      {"N=2\rN=5\n", {"N|string|5|0"}, {"N|string|2|0"}},          // a lone CR ends a statement, not a line
      {"A=1\rB=2\nB=3\n", {"A|string|1|0", "B|string|3|0"}, {"A|string|1|0", "B|string|3|0"}},
      {"A=x\xE2\x80\x83\n", {"A|string|x\xE2\x80\x83|0"}, {"A|string|x|0"}},  // U+2003 is no decoder blank
      {"A=\"x  \ny\"\n", {"A|string|x  \ny|0"}, {"A|string|x\ny|0"}},         // the line walk trims the first line
      {"A=\"a\r\nb\"\r\nB=$A\r\n", {"A|string|a\nb|0", "B|string|$A|0"}, {"A|string|a\nb|0", "B|string|a\nb|0"}},
      // The last assignment counts, an empty one too.
      {"A=1\nA=\n", {"A|string||0"}, {"A|string||0"}},
      {"A=\nA=1\nA=\"\"\nA=2\n", {"A|string|2|0"}, {"A|string|2|0"}},
      {"T=abc\rT=\nU=$T\n", {"T|string||0", "U|string|$T|0"}, {"T|string|abc|0", "U|string|abc|0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryLines(readEnv(c.text)), c.read) << c.text;
    EXPECT_EQ(entryLines(Parse(".env", c.text)), c.parsed) << c.text;
  }
}

TEST(EnvReader, LineMessages) {
  const Document doc = Parse(".env", "FOO: bar\nfoo.bar=1\nA=1\n");
  ASSERT_EQ(doc.Diagnostics.size(), 3u);  // and the summary
  EXPECT_EQ(doc.Diagnostics[0].Sentence(), "Expected KEY=value assignment.");
  EXPECT_EQ(doc.Diagnostics[1].Sentence(), "Invalid environment variable name.");
  EXPECT_FALSE(doc.Valid);
  EXPECT_EQ(entryLines(doc), Strings{"A|string|1|0"});
}

TEST(EnvReader, LineRecords) {
  const Document doc = readEnv("A=1\n\n  # note\nB=\"x\ny\"\nA=2\n");
  // A repeated name is not recorded again: the example writes it once.
  const std::vector<EnvLine> expected = {
      {"A", 1}, {"", 2, 1, false}, {"", 3, 1, true}, {"B", 4}, {"", 7, 1, false},
  };
  EXPECT_EQ(doc.EnvLines, expected);
}

TEST(EnvReader, BlankAndCommentLinesAreRecordedAsRuns) {
  const Document doc = readEnv("# a\n# b\n\n \n#c\nK=1\n\n");
  const std::vector<EnvLine> expected = {
      {"", 1, 2, true}, {"", 3, 2, false}, {"", 5, 1, true}, {"K", 6}, {"", 7, 2, false},
  };
  EXPECT_EQ(doc.EnvLines, expected);
}

TEST(EnvReader, MultiLineValueIsOneStatement) {
  const Document doc = readEnv("X=1\nY=2\nM=\"a\nB=b\nc\"\nZ=3");
  EXPECT_EQ(entryLines(doc), (Strings{"X|string|1|0", "Y|string|2|0", "M|string|a\nB=b\nc|0", "Z|string|3|0"}));
  ASSERT_EQ(doc.EnvLines.size(), 4u);
  EXPECT_EQ(doc.EnvLines[2], (EnvLine{"M", 3}));
  EXPECT_EQ(doc.EnvLines[3], (EnvLine{"Z", 6}));
}

TEST(EnvReader, FailuresEndTheParse) {
  struct Case {
    std::string text, error;
  };
  const std::vector<Case> cases = {
      // The decoder reads U+2003 as part of an unquoted value; the line walk
      // trims it and sees a quote that never closes.
      {"A=1\nB=\xE2\x80\x83\"open", "unclosed quoted value"},
      {"A=1\nB=\xE2\x80\x83'open\nC=2", "unclosed quoted value"},
  };
  for (const auto& c : cases) {
    Document doc;
    try {
      parseEnv(doc, c.text);
      ADD_FAILURE() << c.text;
    } catch (const ReadError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(entryLines(doc), Strings{"A|string|1|0"}) << "what was read before stays";
  }
}

TEST(EnvReader, DecoderRejectionFailsTheWholeFile) {
  for (const std::string text : {"A=1\nfoo-bar=1\n", "A=\"open\nB=2", "A=1\nNAME\n"}) {
    const Document doc = Parse(".env", text);
    EXPECT_TRUE(doc.Entries.empty()) << text;
    ASSERT_EQ(doc.Diagnostics.size(), 1u) << text;
    EXPECT_EQ(Word(doc.Diagnostics[0].Code), "syntax");
    EXPECT_EQ(doc.Diagnostics[0].Line, 0);
    EXPECT_EQ(doc.Diagnostics[0].Sentence(), envSyntax);
  }
}

TEST(EnvReader, ReferenceAndEntryLimits) {
  const std::string limits = "Configuration exceeds structural limits.";
  std::string refs = "B=1\nA=";
  for (int i = 0; i < 100000; ++i) refs += "$B";
  EXPECT_TRUE(Parse(".env", refs).Valid);
  const Document over = Parse(".env", refs + " ${B}");
  EXPECT_FALSE(over.Valid);
  EXPECT_EQ(over.Diagnostics.back().Sentence(), limits);

  std::string vars;
  for (int i = 0; i <= 100000; ++i) vars += "V" + std::to_string(i) + "=1\n";
  const Document full = Parse(".env", vars);
  EXPECT_EQ(full.Entries.size(), 100000u);
  EXPECT_EQ(full.Diagnostics.back().Sentence(), limits);
}

TEST(EnvReferenceScan, References) {
  struct Case {
    std::string value;
    Strings refs;
    bool complex;
  };
  const std::vector<Case> cases = {
      {"$HOST:${PORT}", {"HOST@1:0-5", "PORT@1:6-13"}, false},
      {"$$HOME", {}, false},
      {"\\$HOME", {}, false},
      {"$1 $ a$", {}, false},
      {"${A:-x}", {}, true},
      {"${}", {}, true},
      {"${A}${", {"A@1:0-4"}, true},
      {"\"x $A # y $B\"", {"A@1:3-5", "B@1:10-12"}, false},
      {"\"$A\" $B", {"A@1:1-3"}, false},
      {"x#$A", {"A@1:2-4"}, false},
      {"x #$A", {}, false},
      {"x\t# $A", {}, false},
      {"'$A ${B}'", {}, false},
      {"$A_1b-$_9", {"A_1b@1:0-5", "_9@1:6-9"}, false},
      {"$9A", {}, false},
      {"\"l1\n$A\\\n$B\n${C}\"", {"A@2:4-6", "B@2:8-10", "C@3:11-15"}, false},
      {"\"${X\n} $B\"", {"B@1:7-9"}, true},
  };
  for (const auto& c : cases) {
    const ScannedReferences scan = scanEnvReferences(c.value, 1);
    EXPECT_EQ(refTexts(scan.references), c.refs) << c.value;
    EXPECT_EQ(scan.complex, c.complex) << c.value;
  }
}

TEST(EnvReferenceScan, ManyUnclosedBracesStayLinear) {
  std::string value;
  for (int i = 0; i < 200000; ++i) value += "${";
  value += "$A";
  const ScannedReferences scan = scanEnvReferences(value, 1);
  EXPECT_TRUE(scan.complex);
  EXPECT_EQ(refTexts(scan.references), Strings{"A@1:400000-400002"});
}

TEST(EnvReader, ReferencesAndExpressions) {
  const EnvRead env(
      "HOST=h\nADDR=${HOST}:8080\nQ=\"$X and \\$ and $Y\"\n\n\n\n\n\n\n"
      "M=\"one\ntwo\nthree $Z\"\n");
  EXPECT_EQ(entryLines(env.doc)[1], "ADDR|string|${HOST}:8080|0");
  EXPECT_EQ(refTexts(env.references("ADDR")), Strings{"HOST@2:0-7"});
  EXPECT_TRUE(env.references("HOST").empty());
  EXPECT_EQ(refTexts(env.references("M")), Strings{"Z@12:15-17"});
  EXPECT_EQ(env.marked("ADDR"), "VARNEL_REFERENCE_0_END:8080");
  EXPECT_EQ(env.marked("Q"), "VARNEL_REFERENCE_0_END and $ and VARNEL_REFERENCE_1_END");
  EXPECT_EQ(refTexts(env.references("Q")), (Strings{"X@3:1-3", "Y@3:15-17"}));
}

TEST(EnvReader, LaterAssignmentsReplaceReferencesAndExpressions) {
  const EnvRead env("A=$X\nA=${Y}z\n");
  EXPECT_EQ(refTexts(env.references("A")), Strings{"Y@2:0-4"});
  EXPECT_EQ(env.marked("A"), "VARNEL_REFERENCE_0_ENDz");
  EXPECT_EQ(entryLines(env.doc), Strings{"A|string|${Y}z|0"});
}

TEST(EnvReader, ValueMadeOfDollarSigns) {
  const std::string dollars(1 << 20, '$');
  const Document doc = Parse(".env", "A=" + dollars + "\nB=\"" + dollars + "\"\n");
  EXPECT_EQ(entryLines(doc), (Strings{"A|string|" + dollars + "|0", "B|string|" + dollars + "|0"}));
}

TEST(EnvReader, ReferencePrefixAvoidsFileText) {
  const EnvRead env("VARNEL_REFERENCE__=1\nA=$B\n");
  EXPECT_EQ(env.marked("A"), "VARNEL_REFERENCE___0_END");
}

}  // namespace
}  // namespace varnel::config
