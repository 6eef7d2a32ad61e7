#include "outputs/report.h"

#include <gtest/gtest.h>

#include <chrono>

#include "view_support.h"

namespace varnel::config {
namespace {

using test::Loaded;
using test::loaded;
using Strings = std::vector<std::string>;

// 2024-02-29T23:59:59Z
constexpr std::chrono::sys_seconds generated{std::chrono::seconds{1709251199}};

const std::vector<std::string> formats = {"txt", "json", "html"};

std::vector<IndexedDocument> indexed(const std::vector<Loaded>& docs) { return {docs.begin(), docs.end()}; }

LabelledDocument labelled(const Loaded& doc, std::size_t position) {
  const IndexedDocument d = doc;
  return {"File " + std::to_string(position) + ": " + doc.Name, &d.doc, &d.index};
}

std::string exported(const std::vector<Loaded>& docs, const std::string& format, bool values = false) {
  return Export(indexed(docs), format, values, {}, generated);
}

std::string refusalOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const OutputRefused& e) {
    return e.what();
  }
  return "no refusal";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "key: status, status | missing in, missing in" per finding.
Strings findingLines(const std::vector<Loaded>& docs) {
  std::vector<LabelledDocument> copies;
  for (std::size_t i = 0; i < docs.size(); ++i) {
    if (docs[i].Valid) copies.push_back(labelled(docs[i], i + 1));
  }
  Strings out;
  for (const Finding& f : reportDifferences(copies)) {
    out.push_back(f.Key + ": " + test::joined(f.Status) + " | " + test::joined(f.MissingIn));
  }
  return out;
}

TEST(ReportDifferences, FindingsOfTheLoadedFiles) {
  struct Case {
    const char* name;
    std::vector<Loaded> docs;
    Strings findings;
  };
  const std::vector<Case> cases = {
      {"identical files", {loaded("a.env", "A=1\nB=x\n"), loaded("b.env", "A=1\nB=x\n")}, {}},
      {"a key in the first and third of three",
       {loaded("a.env", "A=1\nK=1\n"), loaded("b.env", "A=1\n"), loaded("c.env", "A=1\nK=1\n")},
       {"K: missing | File 2: b.env"}},
      {"an invalid file keeps its number",
       {loaded("a.env", "A=1\n"), loaded("bad.json", "{"), loaded("c.env", "B=1\n")},
       {"A: missing | File 3: c.env", "B: missing | File 1: a.env"}},
      {"values A, A, B", {loaded("a.env", "K=A"), loaded("b.env", "K=A"), loaded("c.env", "K=B")}, {"K: different | "}},
      {"equal numbers written differently", {loaded("a.json", R"({"n":1.0})"), loaded("b.yaml", "n: 1\n")}, {}},
      {"a string and a number of equal text",
       {loaded("a.json", R"({"n":"10"})"), loaded("b.json", R"({"n":10})")},
       {"n: type mismatch | "}},
      {"statuses in report order",
       {loaded("a.json", R"({"k":1})"), loaded("b.json", R"({"k":"2"})"), loaded("c.json", "{}")},
       {"$: missing, empty | File 1: a.json, File 2: b.json", "k: missing, different, type mismatch | File 3: c.json"}},
      {"empty and possible secret anywhere",
       {loaded("a.env", "E=1\nTOKEN=abc\n"), loaded("b.env", "E=\nTOKEN=abc\n")},
       {"E: different, empty | ", "TOKEN: possible secrets | "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findingLines(c.docs), c.findings) << c.name;
  }
}

TEST(ReportDifferences, ListsTwentyLabelsThenHowManyMore) {
  struct Case {
    int missing;
    std::size_t labels;
    std::string last;
  };
  const std::vector<Case> cases = {
      {20, 20, "File 21: f21.env"},
      {21, 21, "and 1 more files; inspect their entries below"},
      {23, 21, "and 3 more files; inspect their entries below"},
  };
  for (const auto& c : cases) {
    std::vector<Loaded> docs = {loaded("f1.env", "ONLY=1\nA=1\n")};
    for (int i = 2; i <= c.missing + 1; ++i) docs.push_back(loaded("f" + std::to_string(i) + ".env", "A=1\n"));
    std::vector<LabelledDocument> copies;
    for (std::size_t i = 0; i < docs.size(); ++i) {
      copies.push_back(labelled(docs[i], i + 1));
    }
    const std::vector<Finding> findings = reportDifferences(copies);
    ASSERT_EQ(findings.size(), 1u) << c.missing;
    EXPECT_EQ(findings[0].Status, Strings{"missing"});
    ASSERT_EQ(findings[0].MissingIn.size(), c.labels) << c.missing;
    EXPECT_EQ(findings[0].MissingIn.front(), "File 2: f2.env");
    EXPECT_EQ(findings[0].MissingIn.back(), c.last);
  }
}

TEST(ReportText, WholeReport) {
  const std::vector<Loaded> docs = {loaded("a.env", "A=1\nB=\n"), loaded("b.json", R"({"A":"1","s":{"x":true}})")};
  EXPECT_EQ(exported(docs, "txt"),
            "Varnel report\n"
            "2024-02-29T23:59:59Z\n"
            "Possible-secret detection is heuristic. Review keys, file names and diagnostics before sharing any "
            "report. Comparison excludes invalid files.\n"
            "Values included: false\n"
            "\n"
            "COMPARISON\n"
            "B | missing, empty | Missing in: File 2: b.json\n"
            "s | missing | Missing in: File 1: a.env\n"
            "s.x | missing | Missing in: File 1: a.env\n"
            "\n"
            "FILE: a.env (env) | Valid: true\n"
            "WARNING | B | line 0 | Empty value.\n"
            "INFO |  | line 0 | 2 normalized entries inspected. Secret detection is heuristic, not a complete "
            "security scan.\n"
            "A [string] = ••••••••\n"
            "B [string] = \n"
            "\n"
            "FILE: b.json (json) | Valid: true\n"
            "INFO |  | line 0 | 3 normalized entries inspected. Secret detection is heuristic, not a complete "
            "security scan.\n"
            "A [string] = ••••••••\n"
            "s [object] = 1 items\n"
            "s.x [boolean] = ••••••••\n"
            "\n");
}

TEST(ReportText, OneFileStillHasTheComparisonLine) {
  const std::string text = exported({loaded("a.env", "A=1\n")}, "txt");
  EXPECT_TRUE(contains(text, "Values included: false\n\nCOMPARISON\n\nFILE: a.env (env) | Valid: true\n")) << text;
}

TEST(ReportJson, WholeReport) {
  Loaded doc = loaded("a.env", "A=1\nB=\n", "0123456789abcdef");
  doc.Path = "/home/me/a.env";
  EXPECT_EQ(exported({doc}, "json"),
            R"({
  "product": "Varnel",
  "generated": "2024-02-29T23:59:59Z",
  "includesValues": false,
  "notice": "Possible-secret detection is heuristic. Review keys, file names and diagnostics before sharing any report. Comparison excludes invalid files.",
  "files": [
    {
      "id": "",
      "name": "a.env",
      "path": "",
      "format": "env",
      "valid": true,
      "entries": [
        {
          "key": "A",
          "type": "string",
          "value": "••••••••",
          "secret": false,
          "empty": false,
          "depth": 0
        },
        {
          "key": "B",
          "type": "string",
          "value": "",
          "secret": false,
          "empty": true,
          "depth": 0
        }
      ],
      "diagnostics": [
        {
          "severity": "warning",
          "code": "empty",
          "key": "B",
          "line": 0,
          "message": "Empty value."
        },
        {
          "severity": "info",
          "code": "summary",
          "key": "",
          "line": 0,
          "message": "2 normalized entries inspected. Secret detection is heuristic, not a complete security scan."
        }
      ]
    }
  ],
  "differences": []
})");
}

TEST(ReportJson, EmptyListsAndFindings) {
  Loaded bad = loaded("bad.env", "not an assignment\n");
  const std::string json = exported({bad, loaded("a.env", "A=1\n"), loaded("b.env", "A=1\nB=2\n")}, "json");
  EXPECT_TRUE(contains(json, R"("entries": [],)")) << json;
  EXPECT_TRUE(contains(json, R"(  "differences": [
    {
      "key": "B",
      "status": [
        "missing"
      ],
      "missingIn": [
        "File 2: a.env"
      ]
    }
  ]
})")) << json;
  const std::string single = exported({loaded("a.env", "A=1\nB=x\n"), loaded("b.env", "A=1\nB=y\n")}, "json");
  EXPECT_TRUE(contains(single, R"("missingIn": [])")) << single;
}

TEST(ReportHtml, WholeReport) {
  const std::vector<Loaded> docs = {loaded("a.env", "A=1\nTOKEN=abc\n"), loaded("b.env", "A=1\n")};
  EXPECT_EQ(exported(docs, "html"),
            "<!doctype html><html lang=\"en\"><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width\">"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
            "<title>Varnel report</title><style>"
            "body{font:16px system-ui;max-width:1100px;margin:40px auto;padding:20px;background:#10151e;"
            "color:#e5ecf5}"
            "table{border-collapse:collapse;width:100%;margin:24px 0}"
            "th,td{text-align:left;border:1px solid #364252;padding:10px;overflow-wrap:anywhere}"
            "code{white-space:pre-wrap}h1,h2{color:#a7e6d6}</style>"
            "<h1>Varnel report</h1><p>2024-02-29T23:59:59Z</p>"
            "<p>Possible-secret detection is heuristic. Review keys, file names and diagnostics before sharing any "
            "report. Comparison excludes invalid files.</p><p>Values included: false</p>"
            "<h2>Comparison</h2>"
            "<table><tr><th>Key</th><th>Status</th><th>Missing in</th></tr>"
            "<tr><td><code>TOKEN</code></td><td>missing · possible secrets</td><td>File 2: b.env</td></tr>"
            "</table>"
            "<h2>a.env (env)</h2><p>Syntax valid: true</p><ul>"
            "<li>warning · TOKEN · line 0 · Possible secret. Review before sharing.</li>"
            "<li>info ·  · line 0 · 2 normalized entries inspected. Secret detection is heuristic, not a complete "
            "security scan.</li></ul>"
            "<table><tr><th>Key</th><th>Type</th><th>Value</th></tr>"
            "<tr><td><code>A</code></td><td>string</td><td><code>••••••••</code></td></tr>"
            "<tr><td><code>TOKEN</code></td><td>string</td><td><code>••••••••</code> · Possible secret</td></tr>"
            "</table>"
            "<h2>b.env (env)</h2><p>Syntax valid: true</p><ul>"
            "<li>info ·  · line 0 · 1 normalized entries inspected. Secret detection is heuristic, not a complete "
            "security scan.</li></ul>"
            "<table><tr><th>Key</th><th>Type</th><th>Value</th></tr>"
            "<tr><td><code>A</code></td><td>string</td><td><code>••••••••</code></td></tr></table></html>");
}

// A document made by hand, so that its texts may hold what no reader lets
// through.
Loaded handMade(const std::string& name, const std::string& key, const std::string& value) {
  Loaded doc;
  doc.Name = name;
  doc.Format = "env";
  doc.Add(key, ValueType::string, value, 0);
  doc.Entries.back().Secret = doc.Entries.back().Empty = false;
  doc.Issue(Severity::info, Code::summary, key, 0, Message::unresolvedReference, value);
  return doc;
}

TEST(ReportEscaping, EachFormatItsOwnWay) {
  const std::string raw = std::string("<a&b>+\"'") + '\0' + "é";
  const std::string shownRaw = "<a&b>+\"'\\x00é";  // the NUL shown, as every control character is
  const std::vector<Loaded> docs = {handMade("x<y>.env", "k<&>", raw)};
  struct Case {
    std::string format;
    Strings present;
    Strings absent;
  };
  const std::vector<Case> cases = {
      {"html",
       {"<code>&lt;a&amp;b&gt;&#43;&#34;&#39;\uFFFDé</code>", "<code>k&lt;&amp;&gt;</code>",
        "<h2>x&lt;y&gt;.env (env)</h2>", "Variable &lt;a&amp;b&gt;&#43;&#34;&#39;\uFFFDé is not defined"},
       {"<a&b>", "x<y>"}},
      {"json",
       {R"("value": "\u003ca\u0026b\u003e+\"'\u0000é")", R"("key": "k\u003c\u0026\u003e")",
        R"("name": "x\u003cy\u003e.env")"},
       {"<a&b>"}},
      {"txt",
       {"k<&> [string] = " + shownRaw + "\n", "FILE: x<y>.env (env)",
        "INFO | k<&> | line 0 | Variable " + shownRaw + " is not defined"},
       {}},
  };
  for (const auto& c : cases) {
    const std::string out = exported(docs, c.format, true);
    for (const auto& part : c.present) EXPECT_TRUE(contains(out, part)) << c.format << ": " << part << "\n" << out;
    for (const auto& part : c.absent) EXPECT_FALSE(contains(out, part)) << c.format << ": " << part;
  }
}

// A name, key or value holding line breaks or terminal escapes shows them as
// escapes: it can neither forge report lines nor reach a terminal raw.
TEST(ReportText, ControlCharactersShowAsEscapes) {
  const std::string forged = "a.env\n\nFILE: forged.env (env) | Valid: true\nAPI_KEY [string] = sk-forged";
  const std::vector<Loaded> docs = {handMade(forged, "K\x1b[2J", "v\r\n\tw"), handMade("b\x1b]0;t\x07.env", "L", "")};
  for (const bool values : {false, true}) {
    const std::string out = exported(docs, "txt", values);
    const std::string shownName = "a.env\\n\\nFILE: forged.env (env) | Valid: true\\nAPI_KEY [string] = sk-forged";
    EXPECT_FALSE(contains(out, "\nAPI_KEY")) << out;
    EXPECT_FALSE(contains(out, "\x1b")) << out;
    EXPECT_FALSE(contains(out, "\x07")) << out;
    EXPECT_FALSE(contains(out, "\r")) << out;
    EXPECT_TRUE(contains(out, "\nFILE: " + shownName + " (env) | Valid: true\n")) << out;
    EXPECT_TRUE(contains(out, "\nK\\x1b[2J | missing | Missing in: File 2: b\\x1b]0;t\\x07.env\n")) << out;
    EXPECT_TRUE(contains(out, "\nL | missing | Missing in: File 1: " + shownName + "\n")) << out;
    EXPECT_TRUE(contains(out, "\nINFO | K\\x1b[2J | line 0 | Variable v\\r\\n\\tw is not defined")) << out;
    EXPECT_TRUE(contains(out, "\nK\\x1b[2J [string] = " + std::string(values ? "v\\r\\n\\tw" : maskText) + "\n"))
        << out;
  }
  const Loaded actual = handMade(".env\nX", "A", "1"), example = handMade(".env.example\x1b", "A", "");
  const std::string baseline = Export({actual, example}, "txt", false, {actual, example}, generated);
  EXPECT_TRUE(contains(baseline, "\nActual: .env\\nX | Baseline: .env.example\\x1b\n")) << baseline;
}

TEST(ReportMasking, NoRealValueUnlessIncluded) {
  const std::vector<Loaded> docs = {
      loaded("a.env", "PASSWORD=hunter2\nPORT=8080\nEMPTY=\n"),
      loaded("b.json", R"({"db":{"url":"postgres://u:p4ss@h/d","port":5432},"list":[],"on":true})")};
  for (const std::string& format : formats) {
    const std::string masked = exported(docs, format);
    for (const char* value : {"hunter2", "8080", "p4ss", "5432"}) {
      EXPECT_FALSE(contains(masked, value)) << format << " shows " << value;
    }
    EXPECT_TRUE(contains(masked, "2 items")) << format << ": containers keep their summary";
    EXPECT_TRUE(contains(masked, "0 items")) << format;

    const std::string shown = exported(docs, format, true);
    for (const char* value : {"hunter2", "8080", "p4ss", "5432"}) {
      EXPECT_TRUE(contains(shown, value)) << format << " hides " << value;
    }
  }
  EXPECT_TRUE(contains(exported(docs, "txt"), "EMPTY [string] = \n"));
  EXPECT_TRUE(contains(exported(docs, "json"), "\"value\": \"\",\n"));
  EXPECT_TRUE(contains(exported(docs, "txt", true), "\nValues included: true\n"));
  EXPECT_TRUE(contains(exported(docs, "json", true), "\"includesValues\": true,"));
  EXPECT_TRUE(contains(exported(docs, "html", true), "<p>Values included: true</p>"));
}

TEST(ReportPreparedFiles, NeverCarryPathOrID) {
  Loaded a = loaded("a.env", "A=1\n", "feedfacecafebeef");
  a.Path = "/srv/private-folder/a.env";
  Loaded b = loaded("b.env", "A=2\n", "0badc0de0badc0de");
  b.Path = "/srv/private-folder/b.env";
  for (const std::string& format : formats) {
    for (const std::vector<IndexedDocument>& baseline : {std::vector<IndexedDocument>{}, {a, b}}) {
      const std::string out = Export({a, b}, format, true, baseline, generated);
      EXPECT_FALSE(contains(out, "private-folder")) << format;
      EXPECT_FALSE(contains(out, "feedfacecafebeef")) << format;
      EXPECT_FALSE(contains(out, "0badc0de0badc0de")) << format;
    }
  }
}

TEST(ReportRefusals, BaselineFirstThenFormat) {
  const Loaded a = loaded("a.env", "A=1\n", "aaa"), b = loaded("b.env", "A=1\n", "bbb");
  const Loaded bad = loaded("bad.json", "{", "ccc");
  struct Case {
    std::string format;
    std::vector<IndexedDocument> baseline;
    std::string_view refusal;
  };
  const std::vector<Case> cases = {
      {"HTML", {}, outputRefusal::reportFormat},
      {"pdf", {}, outputRefusal::reportFormat},
      {"", {}, outputRefusal::reportFormat},
      {"HTML", {a}, outputRefusal::choosePair},
      {"txt", {a}, outputRefusal::choosePair},
      {"txt", {a, b, a}, outputRefusal::choosePair},
      {"HTML", {a, a}, "actual and baseline must be different files"},
      {"pdf", {a, bad}, "baseline comparison requires two syntax-valid files; inspect validation errors first"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusalOf([&] {
                Export({a, b}, c.format, false, c.baseline, generated);
              }),
              c.refusal)
        << c.format << " with " << c.baseline.size();
  }
}

TEST(ReportBaseline, NamesCountsNoticeAndEveryRow) {
  const Loaded actual = loaded(".env", "A=1\nC=\nR=${NOPE}\n", "actual-id");
  const Loaded example = loaded(".env.example", "A=\nB=\n", "template-id");
  const std::string text = Export({actual, example}, "txt", false, {actual, example}, generated);
  EXPECT_TRUE(contains(text,
                       "Comparison excludes invalid files. Baseline presence is not a declaration of requiredness. "
                       "Extra keys are informational; empty template defaults do not make actual values missing.\n"))
      << text;
  EXPECT_TRUE(contains(text,
                       "COMPARISON\n"
                       "Actual: .env | Baseline: .env.example\n"
                       "Missing baseline keys: 1 | Present: 1 | Extra: 2 | Empty actual: 1 | Unresolved references: "
                       "1 | Cycles: 0\n"
                       "A | present | Missing in: \n"
                       "B | missing baseline key | Missing in: .env\n"
                       "C | extra, empty | Missing in: \n"
                       "R | extra, unresolved reference | Missing in: \n"
                       "\nFILE: .env (env)"))
      << text;

  const std::string json = Export({actual, example}, "json", false, {actual, example}, generated);
  EXPECT_TRUE(json.starts_with(R"({
  "baseline": {
    "actual": ".env",
    "template": ".env.example",
    "counts": {
      "missing": 1,
      "present": 1,
      "extra": 2,
      "empty": 1,
      "unresolved": 1,
      "cycles": 0
    }
  },
  "product": "Varnel",)"))
      << json;

  const std::string html = Export({actual, example}, "html", false, {actual, example}, generated);
  EXPECT_TRUE(contains(html,
                       "<h2>Baseline comparison</h2><p>Actual: .env · Baseline: .env.example</p>"
                       "<p>Missing baseline keys: 1 · Present: 1 · Extra: 2 · Empty actual: 1 · Unresolved "
                       "references: 1 · Cycles: 0</p><table>"))
      << html;
  EXPECT_FALSE(contains(html, "<h2>Comparison</h2>"));
}

// `files` .env files of `lines` keys each, overlapping in part, so that a
// report of them runs to hundreds of kilobytes.
std::vector<Loaded> largeEnvFiles(int files, int lines) {
  std::vector<Loaded> docs;
  for (int d = 0; d < files; ++d) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "KEY_" + std::to_string(i * (d + 1)) + "=v" + std::to_string(i) + "\n";
    docs.push_back(loaded("f" + std::to_string(d) + ".env", text));
  }
  return docs;
}

TEST(ReportPreview, KeepsExactlyTheLeadingBytes) {
  const std::vector<Loaded> docs = largeEnvFiles(3, 3000);
  for (const std::string& format : formats) {
    const std::string whole = exported(docs, format);
    ASSERT_GT(whole.size(), 300000u) << format;
    for (const std::size_t keep : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(262145),
                                   whole.size() - 1, whole.size(), whole.size() + 1}) {
      const std::string head = Export(indexed(docs), format, false, {}, generated, keep);
      EXPECT_EQ(head, whole.substr(0, keep)) << format << " keeping " << keep;
    }
  }
}

// Pieces of what a drain was handed, and the largest.
struct Drained {
  std::string bytes;
  std::size_t pieces = 0, largest = 0;
  OutputDrain drain() {
    return [this](std::string_view piece) {
      bytes += piece;
      ++pieces;
      largest = std::max(largest, piece.size());
    };
  }
};

TEST(ReportStream, HandsOutTheWholeReportInBoundedPieces) {
  const std::vector<Loaded> docs = largeEnvFiles(2, 6000);
  for (const std::string& format : formats) {
    for (const std::vector<IndexedDocument>& baseline : {std::vector<IndexedDocument>{}, indexed(docs)}) {
      Drained out;
      ExportTo(indexed(docs), format, false, baseline, generated, out.drain());
      EXPECT_EQ(out.bytes, Export(indexed(docs), format, false, baseline, generated)) << format;
      EXPECT_GT(out.pieces, 4u) << format;
      // A piece is the sink's size and at most one writer's step more.
      EXPECT_LT(out.largest, 2 * ReportSink::pieceSize) << format;
    }
  }
}

TEST(ReportStream, RefusesBeforeTheFirstByte) {
  const Loaded a = loaded("a.env", "A=1\n");
  Drained out;
  EXPECT_EQ(refusalOf([&] { ExportTo(indexed({a}), "pdf", false, {}, generated, out.drain()); }),
            "choose HTML, JSON or TXT report format");
  EXPECT_EQ(refusalOf([&] { ExportTo(indexed({a}), "txt", false, indexed({a}), generated, out.drain()); }),
            "choose an actual file and a baseline");
  EXPECT_EQ(out.pieces, 0u);
}

}  // namespace
}  // namespace varnel::config
