// The three views through App and through the bindings table, as the page
// calls them: lookups by ID, refusals, the decoded Query and the JSON forms.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/app.h"
#include "app/bindings.h"
#include "app/scripted_shell.h"
#include "loaded_app.h"
#include "model/text.h"

namespace varnel::app {
namespace {

using Json = nlohmann::ordered_json;
using Strings = std::vector<std::string>;

using Views = test::LoadedApp<ScriptedShell>;

// ordered_json keeps members in the order they were parsed, so items() yields keys in the
// payload's serialized order, which the key-order checks rely on.
Strings keysOf(const Json& object) {
  Strings out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

TEST_F(Views, InspectLooksTheDocumentUpByID) {
  const std::string first = load("a.env", "A=1\nB=2\n");
  const std::string second = load("b.env", "C=3\n");
  // The query fields are page, size, search, filter and reveal. Reveal is on here, so the entry
  // value comes back as written.
  const config::DocumentView v = app.Inspect(second, config::Query{0, 0, "", "", true});
  EXPECT_EQ(v.Summary.ID, second);
  ASSERT_EQ(v.Entries.size(), 1u);
  EXPECT_EQ(v.Entries[0].Value, "3");

  // An empty ID, an ID with a trailing space, an uppercased ID and an ID already removed all get
  // the same refusal text.
  EXPECT_EQ(refusal([&] { app.Inspect("", {}); }), "choose a loaded file");
  EXPECT_EQ(refusal([&] { app.Inspect(first + " ", {}); }), "choose a loaded file");
  EXPECT_EQ(refusal([&] { app.Inspect(config::toUpperFull(first), {}); }), "choose a loaded file")
      << "IDs match byte for byte";
  app.Remove(first);
  EXPECT_EQ(refusal([&] { app.Inspect(first, {}); }), "choose a loaded file");
}

TEST_F(Views, CompareSpansTheWholeWorkspace) {
  const std::string a = load("a.env", "PORT=8080\n");
  const std::string bad = load("bad.json", "{");
  const std::string b = load("b.env", "PORT=8080\nHOST=x\n");
  const config::Comparison c = app.Compare(config::Query{});
  EXPECT_EQ(c.Files, app.Files());
  ASSERT_EQ(c.Rows.size(), 2u);
  // Rows are sorted by key, so HOST comes before PORT. HOST is missing from a.env and bad.json
  // adds an error. PORT matches in both .env files, yet the invalid file leaves its status as
  // error alone, not same.
  EXPECT_EQ(c.Rows[0].Status, (Strings{"error", "missing"}));
  EXPECT_EQ(c.Rows[1].Status, Strings{"error"});
  // Cells follow workspace load order, one per file, including the invalid file.
  EXPECT_EQ(c.Rows[1].Cells[0].File, a);
  EXPECT_EQ(c.Rows[1].Cells[1].File, bad);
  EXPECT_EQ(c.Rows[1].Cells[2].File, b);
  app.Clear();
  // An empty workspace still reports one page rather than zero.
  EXPECT_EQ(app.Compare(config::Query{}).Pages, 1);
}

TEST_F(Views, CompareTakesTheChosenFilesOnly) {
  const std::string dev = load(".env", "PORT=1\nDEBUG=1\n");
  const std::string bad = load("bad.json", "{");
  const std::string prod = load(".env.production", "PORT=1\n");
  const std::string other = load("other.env", "X=1\n");
  // Named in another order, and one twice: the workspace order holds.
  const config::Comparison c = app.Compare(config::Query{}, Strings{prod, dev, prod});
  // Duplicates collapse, and order follows the workspace rather than the list, so dev precedes
  // prod.
  ASSERT_EQ(c.Files.size(), 2u);
  EXPECT_EQ(c.Files[0].ID, dev);
  EXPECT_EQ(c.Files[1].ID, prod);
  ASSERT_EQ(c.Rows.size(), 2u) << "X of the file left out makes no row";
  EXPECT_EQ(c.Rows[0].Key, "DEBUG");
  EXPECT_EQ(c.Rows[0].Status, Strings{"missing"}) << "the invalid file left out adds no error";
  EXPECT_EQ(c.Rows[1].Status, Strings{"same"});
  ASSERT_EQ(c.Rows[1].Cells.size(), 2u);
  // An empty list and an absent list differ: the first compares no files, the second compares all
  // four.
  EXPECT_EQ(app.Compare(config::Query{}, Strings{}).Files.size(), 0u) << "none chosen compares none";
  EXPECT_EQ(app.Compare(config::Query{}).Files.size(), 4u) << "no list compares all";
  // One unknown ID refuses the whole call, even though dev is loaded.
  EXPECT_EQ(refusal([&] { app.Compare(config::Query{}, Strings{dev, "0123456789abcdef"}); }), "choose a loaded file");
  app.Remove(other);
  EXPECT_EQ(refusal([&] { app.Compare(config::Query{}, Strings{other}); }), "choose a loaded file");
  // The invalid file marks each of dev's two rows, PORT and DEBUG, as an error, so the errors
  // filter leaves a total of two.
  EXPECT_EQ(app.Compare(config::Query{0, 0, "", "errors", false}, Strings{bad, dev}).Total, 2);
}

TEST_F(Views, CompareBaselineRefusals) {
  const std::string actual = load(".env", "A=1\n");
  const std::string example = load(".env.example", "A=\nB=\n");
  const std::string broken = load("broken.json", "[");
  struct Case {
    std::string actual, baseline, refusal;
  };
  // Each case pairs an unknown, empty, repeated or unparsable ID with the exact refusal text
  // expected.
  const std::vector<Case> cases = {
      {"nope", example, "choose both a loaded actual file and a baseline"},
      {actual, "", "choose both a loaded actual file and a baseline"},
      {actual, actual, "actual and baseline must be different files"},
      {broken, example, "baseline comparison requires two syntax-valid files; inspect validation errors first"},
      {actual, broken, "baseline comparison requires two syntax-valid files; inspect validation errors first"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal([&] { app.CompareBaseline(c.actual, c.baseline, {}); }), c.refusal) << c.actual;
    // baselinePair applies the same checks, so both entry points must refuse with identical text.
    EXPECT_EQ(refusal([&] { app.baselinePair(c.actual, c.baseline); }), c.refusal) << "the same rule, " << c.actual;
  }
  // baselinePair returns shared handles to the two loaded files, which expose id() and document().
  const auto [actualDoc, exampleDoc] = app.baselinePair(actual, example);
  EXPECT_EQ(actualDoc->id(), actual);
  EXPECT_EQ(exampleDoc->id(), example);
  app.Clear();
  // The handles keep the documents alive after Clear drops them from the workspace.
  EXPECT_EQ(actualDoc->document().Entries.size(), 1u) << "the pair outlives its removal from the workspace";
  // Reloading the same paths yields the same IDs, so actual and example still name the files
  // below.
  app.LoadPaths({files / ".env", files / ".env.example"});
  const config::Comparison ok = app.CompareBaseline(actual, example, config::Query{});
  ASSERT_TRUE(ok.Baseline);
  EXPECT_EQ(ok.Baseline->Actual, actual);
  EXPECT_EQ(ok.Baseline->Template, example);
  // B appears only in .env.example, so exactly one key is missing.
  EXPECT_EQ(ok.Baseline->Counts.Missing, 1);
}

class BoundViews : public Views {
 protected:
  // Each call builds a Bindings over the fixture's app and passes the argument list as JSON text,
  // the way the page sends it.
  CallResult call(const std::string& name, const std::string& args) { return Bindings(app).call(name, args); }
};

TEST_F(BoundViews, CompareTakesAnOptionalListOfChosenIDs) {
  const std::string a = load("a.env", "A=1\n");
  const std::string b = load("b.env", "A=2\n");
  // The second argument narrows the matrix to b alone, so its single row has status same.
  const Json chosen = Json::parse(call("Compare", "[{}, [\"" + b + "\"]]").payload);
  ASSERT_EQ(chosen["files"].size(), 1u);
  EXPECT_EQ(chosen["files"][0]["id"], b);
  EXPECT_EQ(chosen["rows"][0]["status"], Json::parse(R"(["same"])"));
  EXPECT_EQ(Json::parse(call("Compare", "[{}]").payload)["files"].size(), 2u);
  // A list naming one unloaded ID fails with the lookup refusal. A wrong element type fails
  // decoding with its own message.
  EXPECT_EQ(call("Compare", "[{}, [\"" + a + "\", \"feed\"]]").payload, "choose a loaded file");
  EXPECT_EQ(call("Compare", "[{}, [1]]").payload, "argument 2 of Compare must be a list of texts");
}

TEST_F(BoundViews, QueryDecoding) {
  std::string body;
  // Twelve keys, K10 to K21, plus TOKEN give thirteen entries.
  for (int i = 0; i < 12; ++i) body += "K" + std::to_string(10 + i) + "=v\n";
  const std::string id = load("a.env", body + "TOKEN=t\n");
  struct Case {
    std::string query;
    std::int64_t page, entries;
    std::string firstValue;
  };
  // Member names match without regard to case, but an exact name beats a case variant. With size
  // 5, page 2 holds the last three of thirteen entries. Without reveal, the first value comes back
  // as the fixed placeholder, even for a plain v. Searching tok and filtering by possible secrets
  // both find only TOKEN, and unknown members are ignored. The extreme integers still decode and
  // end up as page 0 with all thirteen entries.
  const std::vector<Case> cases = {
      {"{}", 0, 13, "••••••••"},
      {R"({"page": 1, "size": 5})", 1, 5, "••••••••"},
      {R"({"PAGE": 2, "Size": 5, "REVEAL": true})", 2, 3, "v"},
      {R"({"page": 0, "Page": 2, "size": 5})", 0, 5, "••••••••"},  // the exact name wins
      {R"({"search": "tok", "reveal": true})", 0, 1, "t"},
      {R"({"filter": "possible secrets", "unknown": [1, 2]})", 0, 1, "••••••••"},
      {R"({"page": -9223372036854775808, "size": 9223372036854775807})", 0, 13, "••••••••"},
  };
  for (const auto& c : cases) {
    const CallResult r = call("Inspect", "[\"" + id + "\", " + c.query + "]");
    ASSERT_TRUE(r.ok) << c.query << ": " << r.payload;
    const Json view = Json::parse(r.payload);
    EXPECT_EQ(view["page"], c.page) << c.query;
    EXPECT_EQ(std::int64_t(view["entries"].size()), c.entries) << c.query;
    if (c.entries > 0) {
      EXPECT_EQ(view["entries"][0]["value"], c.firstValue) << c.query;
    }
  }
}

TEST_F(BoundViews, WrongQueriesAreRefused) {
  const std::string id = load("a.env", "A=1\n");
  // Each query has the wrong shape or type: a text, null, a list, a quoted or fractional number,
  // 1e2 even though it is whole, a number past the int64 range, or a wrongly typed search, filter
  // or reveal. Reveal shows that a case variant is type-checked too.
  const std::vector<std::string> queries = {
      R"("page=1")",
      "null",
      "[]",
      R"({"page": "1"})",
      R"({"page": 1.5})",
      R"({"page": 1e2})",
      R"({"size": true})",
      R"({"page": 9223372036854775808})",
      R"({"search": 5})",
      R"({"filter": null})",
      R"({"reveal": "yes"})",
      R"({"Reveal": 1})",
  };
  for (const auto& q : queries) {
    // The refusal names the query's argument position, which differs by operation: 2 for Inspect,
    // 1 for Compare and 3 for CompareBaseline.
    EXPECT_EQ(call("Inspect", "[\"" + id + "\", " + q + "]").payload, "argument 2 of Inspect must be a query object")
        << q;
    EXPECT_EQ(call("Compare", "[" + q + "]").payload, "argument 1 of Compare must be a query object") << q;
    EXPECT_EQ(call("CompareBaseline", "[\"" + id + "\", \"" + id + "\", " + q + "]").payload,
              "argument 3 of CompareBaseline must be a query object")
        << q;
  }
  // Arity is reported before argument types here: [{}] has one argument, so Inspect reports its
  // count rather than the wrong type.
  EXPECT_EQ(call("Inspect", "[{}]").payload, "Inspect takes 2 arguments");
  EXPECT_EQ(call("Inspect", "[1, {}]").payload, "argument 1 of Inspect must be a text");
  EXPECT_EQ(call("Compare", "[]").payload, "Compare takes 1 or 2 arguments");
  EXPECT_EQ(call("Compare", "[{}, [\"" + id + "\"], 3]").payload, "Compare takes 1 or 2 arguments");
  // A bare ID in place of a list is refused as the wrong type.
  EXPECT_EQ(call("Compare", "[{}, \"" + id + "\"]").payload, "argument 2 of Compare must be a list of texts");
}

TEST_F(BoundViews, RefusalsReachThePageAsText) {
  const std::string id = load("a.env", "A=1\n");
  // A well-formed but unloaded ID reaches the page as the plain refusal text, not as JSON.
  EXPECT_EQ(call("Inspect", R"(["0000000000000000", {}])").payload, "choose a loaded file");
  const CallResult same = call("CompareBaseline", "[\"" + id + "\", \"" + id + "\", {}]");
  EXPECT_FALSE(same.ok);
  EXPECT_EQ(same.payload, "actual and baseline must be different files");
}

TEST_F(BoundViews, JsonFormsKeepTheirKeyOrder) {
  const std::string actual = load("a.env", "A=1\n");
  const std::string example = load("b.env", "A=\nB=\n");

  const Json view = Json::parse(call("Inspect", "[\"" + actual + "\", {}]").payload);
  // Keys must come out in exactly this order, since the payload keeps the order in which the
  // encoder writes them.
  EXPECT_EQ(keysOf(view), (Strings{"summary", "entries", "diagnostics", "diagnosticsTotal", "total", "page", "pages"}));
  EXPECT_EQ(keysOf(view["summary"]),
            (Strings{"id", "name", "path", "format", "valid", "keys", "errors", "warnings", "empty", "secrets", "failure"}));
  EXPECT_EQ(keysOf(view["entries"][0]), (Strings{"key", "type", "value", "secret", "empty", "depth", "line"}));
  // Line numbers start at 1.
  EXPECT_EQ(view["entries"][0]["line"], 1);

  const Json matrix = Json::parse(call("Compare", R"([{"search": "zzz"}])").payload);
  // A search that matches nothing still yields a rows array and one page. No baseline member
  // appears outside CompareBaseline.
  EXPECT_EQ(keysOf(matrix), (Strings{"files", "rows", "total", "page", "pages"})) << "no baseline member";
  EXPECT_TRUE(matrix["rows"].is_array());
  EXPECT_EQ(matrix["pages"], 1);

  const Json row = Json::parse(call("Compare", "[{}]").payload)["rows"][0];
  EXPECT_EQ(keysOf(row), (Strings{"key", "status", "cells"}));
  EXPECT_EQ(keysOf(row["cells"][0]), (Strings{"file", "present", "invalid", "group", "entry"}));
  EXPECT_EQ(keysOf(row["cells"][0]["entry"]), (Strings{"key", "type", "value", "secret", "empty", "depth", "line"}));

  const Json held = Json::parse(call("CompareBaseline", "[\"" + actual + "\", \"" + example + "\", {}]").payload);
  // With a baseline, the baseline member comes first, ahead of files.
  EXPECT_EQ(keysOf(held), (Strings{"baseline", "files", "rows", "total", "page", "pages"}));
  EXPECT_EQ(keysOf(held["baseline"]), (Strings{"actual", "template", "counts"}));
  EXPECT_EQ(keysOf(held["baseline"]["counts"]),
            (Strings{"missing", "present", "extra", "empty", "unresolved", "cycles"}));
  EXPECT_EQ(held["baseline"]["counts"]["missing"], 1);
  // rows[1] is B, which is present only in the baseline file.
  EXPECT_EQ(held["rows"][1]["status"], Json::parse(R"(["missing baseline key"])"));
}

// Views run beside imports and removals; each sees one consistent workspace
// (every row has a cell per listed file). Meant for the thread sanitizer too.
TEST_F(Views, ViewsRunBesideImportsAndRemovals) {
  const std::string example = load("base.env", "A=\nB=\n");
  std::atomic<bool> done{false};
  std::atomic<int> inconsistent{0};
  auto viewer = [&] {
    while (!done) {
      // Size 200 puts every row on one page, so each row gets checked.
      const config::Comparison c = app.Compare(config::Query{0, 200, "", "", false});
      // A row whose cell count differs from the file count would mean the view mixed two
      // workspaces.
      for (const auto& row : c.Rows) inconsistent += row.Cells.size() != c.Files.size();
      for (const auto& s : c.Files) {
        try {
          app.Inspect(s.ID, {});
          // CompareBaseline refuses when s is base.env itself, and the catch absorbs that along
          // with removal races.
          app.CompareBaseline(s.ID, example, {});
        } catch (const OperationError&) {
          // removed meanwhile, or the baseline itself
        }
      }
    }
  };
  std::thread a(viewer), b(viewer);
  for (int round = 0; round < 20; ++round) {
    const std::string id = load("f" + std::to_string(round) + ".env", "A=" + std::to_string(round) + "\nC=1\n");
    // Even rounds remove the file just loaded, leaving the ten odd-round files.
    if (round % 2 == 0) app.Remove(id);
  }
  done = true;
  a.join();
  b.join();
  EXPECT_EQ(inconsistent, 0);
  // The eleven files are the ten odd-round files plus base.env.
  EXPECT_EQ(app.Files().size(), 11u);
}

}  // namespace
}  // namespace varnel::app
