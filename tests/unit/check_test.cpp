// What check finds, where it places each finding, and how it prints them,
// on documents and findings made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/accepted_findings.h"
#include "cli/finding_output.h"
#include "cli/findings.h"
#include "cli/terminal_text.h"

namespace {

using varnel::cli::Finding;
using varnel::config::Code;
using varnel::config::Document;
using varnel::config::Message;
using varnel::config::Severity;
using varnel::config::ValueType;

struct Placed {
  std::string key;
  std::int64_t line, column;
  bool operator==(const Placed&) const = default;
};

// A document whose entries stand where the test says.
Document placedDocument() {
  Document doc;
  doc.Path = "/repo/app.env";
  doc.Add("A", ValueType::string, "", 0);
  doc.Add("B", ValueType::string, "hunter2", 0);
  doc.Add("C", ValueType::string, "x", 0);
  doc.Entries[0].Line = 4, doc.Entries[0].Column = 3;
  doc.Entries[1].Line = 7, doc.Entries[1].Column = 1;  // C's place stays unknown
  return doc;
}

TEST(CheckFindings, EachStandsOnItsOwnLineElseItsEntrysElseTheFirst) {
  Document doc = placedDocument();
  doc.Issue(Severity::warning, Code::empty, "A", 0, Message::empty);             // the entry's place
  doc.Issue(Severity::warning, Code::duplicate, "B", 7, Message::duplicateEnv);  // its own, on the entry's line
  doc.Issue(Severity::warning, Code::duplicate, "A", 2, Message::duplicateEnv);  // its own, elsewhere
  doc.Issue(Severity::warning, Code::secret, "C", 0, Message::secret);           // nowhere known
  doc.Issue(Severity::error, Code::syntax, "", 0, Message::syntax, "JSON");      // the whole file
  doc.Issue(Severity::info, Code::summary, "", 0, Message::summary, "3");        // left out
  std::vector<Placed> placed;
  for (const Finding& f : varnel::cli::documentFindings(doc)) placed.push_back({f.key, f.line, f.column});
  EXPECT_EQ(placed, (std::vector<Placed>{{"A", 4, 3}, {"B", 7, 1}, {"A", 2, 1}, {"C", 1, 1}, {"", 1, 1}}));
}

TEST(CheckFindings, CarryTheSentenceAndNeverAValue) {
  Document doc = placedDocument();
  doc.Issue(Severity::warning, Code::secret, "B", 0, Message::secret);
  doc.Issue(Severity::warning, Code::unresolvedReference, "B", 7, Message::unresolvedReference, "HOST");
  for (const Finding& f : varnel::cli::documentFindings(doc)) {
    EXPECT_EQ(f.message.find("hunter2"), std::string::npos);
    EXPECT_EQ(f.subject, "/repo/app.env");
    EXPECT_EQ(f.shown, "/repo/app.env");
  }
  EXPECT_EQ(varnel::cli::documentFindings(doc)[1].message,
            "Variable HOST is not defined in this file. Process environment and other files are not consulted.");
}

varnel::config::Row row(std::string key, std::string_view status, std::int32_t actualLine, std::int32_t templateLine) {
  varnel::config::Row r{std::move(key), {std::string(status)}, {{}, {}}};
  r.Cells[0].Entry.Line = actualLine, r.Cells[0].Entry.Column = 1;
  r.Cells[1].Entry.Line = templateLine, r.Cells[1].Entry.Column = 1;
  return r;
}

TEST(CheckFindings, BaselineMissingKeysStandInTheTemplateExtraKeysInTheFile) {
  namespace status = varnel::config::status;
  const std::vector<varnel::config::Row> rows = {row("DB_PORT", status::missingBaselineKey, 0, 5),
                                                 row("DB_HOST", status::present, 2, 1),
                                                 row("DEBUG", status::extra, 9, 0)};
  const std::vector<Finding> found = varnel::cli::baselineFindings("/r/.env", "/r/.env.example", ".env", rows);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].severity, Severity::error);
  EXPECT_EQ(found[0].code, "missing baseline key");
  EXPECT_EQ(found[0].subject, "/r/.env");
  EXPECT_EQ(found[0].shown, "/r/.env.example");
  EXPECT_EQ(found[0].line, 5);
  EXPECT_EQ(found[0].message, "Key of the template is missing from .env.");
  EXPECT_EQ(found[1].severity, Severity::warning);
  EXPECT_EQ(found[1].code, "extra key");
  EXPECT_EQ(found[1].shown, "/r/.env");
  EXPECT_EQ(found[1].line, 9);
}

Finding finding(std::string path, std::int64_t line, Severity severity, std::string code, std::string key) {
  return Finding{path, path, line, 1, severity, std::move(code), "Message.", std::move(key)};
}

TEST(CheckFindings, SortByFileThenLineAsNumbers) {
  std::vector<Finding> found = {finding("/r/b.env", 1, Severity::info, "x", "K"),
                                finding("/r/a.env", 10, Severity::info, "x", "K"),
                                finding("/r/a.env", 9, Severity::info, "x", "K")};
  varnel::cli::sortFindings(found);
  EXPECT_EQ(found[0].line, 9);
  EXPECT_EQ(found[1].line, 10);
  EXPECT_EQ(found[2].shown, "/r/b.env");
}

TEST(CheckFingerprints, HoldFileCodeAndKeyOnOneLineWhateverTheKey) {
  struct Case {
    std::string key, fingerprint;
  } cases[] = {
      {"DB_HOST", "config/.env\tduplicate\tDB_HOST"},
      {"a\tb\nc", "config/.env\tduplicate\ta\\tb\\nc"},
      {"a\\tb", "config/.env\tduplicate\ta\\\\tb"},  // a literal backslash cannot pass for an escape
      {"", "config/.env\tduplicate\t"},
  };
  for (const Case& c : cases) {
    const Finding f = finding("/repo/config/.env", 3, Severity::warning, "duplicate", c.key);
    EXPECT_EQ(varnel::cli::fingerprint(f, "/repo"), c.fingerprint) << c.key;
  }
  Finding moved = finding("/repo/config/.env", 40, Severity::warning, "duplicate", "DB_HOST");
  moved.column = 7;
  EXPECT_EQ(varnel::cli::fingerprint(moved, "/repo"), cases[0].fingerprint);
  EXPECT_EQ(varnel::cli::fingerprint(moved, "/repo/sub"), "../config/.env\tduplicate\tDB_HOST");
}

TEST(CheckFingerprints, TheFileListsEachOnceInOrderUnderAHeader) {
  const std::vector<Finding> found = {finding("/r/b.env", 1, Severity::warning, "empty", "Z"),
                                      finding("/r/a.env", 2, Severity::warning, "empty", "Y"),
                                      finding("/r/a.env", 5, Severity::warning, "empty", "Y")};
  const std::string text = varnel::cli::acceptedText(found, "/r/accepted.txt");
  ASSERT_EQ(text.front(), '#');
  EXPECT_NE(text.find("\n#"), std::string::npos);
  const std::string body = text.substr(text.find("\na.env"));
  EXPECT_EQ(body, "\na.env\tempty\tY\nb.env\tempty\tZ\n");
}

TEST(CheckFindingOutput, TextLinesAndTheCount) {
  const std::vector<Finding> found = {finding("/w/.env", 3, Severity::error, "syntax", ""),
                                      finding("/w/sub/a.json", 2, Severity::warning, "empty", "a\nb"),
                                      finding("/elsewhere/x\033[2J.ini", 1, Severity::info, "accepted", "K")};
  const varnel::cli::FindingListing listing{found, 2, "/w", false};
  EXPECT_EQ(varnel::cli::formatFindings(varnel::cli::FindingFormat::text, listing),
            ".env:3:1: error: Message. [syntax]\n"
            "sub/a.json:2:1: warning: Message. [empty] a\\nb\n"
            "/elsewhere/x\\x1b[2J.ini:1:1: info: Message. [accepted] K\n"
            "2 files checked: 1 error, 1 warning, 1 info\n");
  const std::string coloured = varnel::cli::formatFindings(varnel::cli::FindingFormat::text, {found, 2, "/w", true});
  EXPECT_NE(coloured.find("\033[31merror\033[0m"), std::string::npos);
}

TEST(CheckFindingOutput, JsonRecords) {
  const std::vector<Finding> found = {finding("/w/.env", 3, Severity::warning, "empty", "K")};
  EXPECT_EQ(varnel::cli::formatFindings(varnel::cli::FindingFormat::json, {found, 1, "/w", false}),
            "{\"files\":1,\"errors\":0,\"warnings\":1,\"infos\":0,\"findings\":[{\"file\":\".env\",\"line\":3,"
            "\"column\":1,\"severity\":\"warning\",\"code\":\"empty\",\"message\":\"Message.\",\"key\":\"K\"}]}\n");
}

TEST(CheckFindingOutput, GithubCommandsEscapedAsTheRunnerReads) {
  struct Case {
    std::string text, message, property;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a,b:c", "a,b:c", "a%2Cb%3Ac"},
      {"50%\r\n", "50%25%0D%0A", "50%25%0D%0A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(varnel::cli::githubMessage(c.text), c.message);
    EXPECT_EQ(varnel::cli::githubProperty(c.text), c.property);
  }
  const std::vector<Finding> found = {finding("/w/a,b.json", 2, Severity::warning, "empty", "k,e:y\nz"),
                                      finding("/w/a,b.json", 5, Severity::info, "accepted", "")};
  EXPECT_EQ(varnel::cli::formatFindings(varnel::cli::FindingFormat::github, {found, 1, "/w", false}),
            "::warning file=a%2Cb.json,line=2,col=1,title=empty k%2Ce%3Ay\\nz::Message.\n"
            "::notice file=a%2Cb.json,line=5,col=1,title=accepted::Message.\n");
}

TEST(CheckFindingOutput, SarifPointsRelativeToTheWorkingFolder) {
  const std::vector<Finding> found = {finding("/w/my file.env", 3, Severity::warning, "empty", "K"),
                                      finding("/other/b.env", 1, Severity::error, "syntax", "")};
  const std::string sarif = varnel::cli::formatFindings(varnel::cli::FindingFormat::sarif, {found, 2, "/w", false});
  for (const char* part : {"\"version\": \"2.1.0\"", "\"uri\": \"my%20file.env\"", "\"uriBaseId\": \"SRCROOT\"",
                           "\"uri\": \"file:///w/\"", "\"uri\": \"file:///other/b.env\"", "\"startLine\": 3",
                           "\"columnKind\": \"unicodeCodePoints\"", "\"level\": \"warning\"",
                           "\"varnelFinding/v1\": \"my file.env\\tempty\\tK\"", "\"text\": \"Message. Key: K\""}) {
    EXPECT_NE(sarif.find(part), std::string::npos) << part;
  }
}

TEST(CheckTerminalText, DisplayWidthCountsColumns) {
  struct Case {
    std::string text;
    std::size_t width;
  } cases[] = {{"", 0}, {"abc", 3}, {"日本", 4}, {"e\u0301", 1}, {"\u00e9", 1}, {"\xff", 1}};
  for (const Case& c : cases) EXPECT_EQ(varnel::cli::displayWidth(c.text), c.width) << c.text;
}

}  // namespace
