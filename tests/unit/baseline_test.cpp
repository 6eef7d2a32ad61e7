/*
 * Tests the baseline view, which sets an actual document beside a baseline document and reports,
 * for every key found in either file, whether it is present, missing from the actual side or extra
 * there, along with a tally of each kind. Loaded test documents become IndexedDocument values,
 * which are passed by pointer to validateBaseline, Baseline and the lower-level baselineRows,
 * pageBaseline and baselineInfo. The cases pin the order of the refusals, row statuses and counts,
 * filters, pages of forty and masking. They also check that paging the precomputed rows gives
 * exactly what Baseline gives.
 */
#include "views/baseline.h"

#include <gtest/gtest.h>

#include "view_support.h"
#include "views/view_index.h"

namespace varnel::config {
namespace {

using test::Loaded;
using test::loaded;
using test::rowLines;
using Strings = std::vector<std::string>;

Comparison baselineOf(const IndexedDocument& actual, const IndexedDocument& baseline, const Query& q) {
  return Baseline(&actual, &baseline, q);
}

// Turns reveal on so that row lines compare real values rather than the masked placeholder.
Comparison all(const IndexedDocument& actual, const IndexedDocument& baseline, Query q = {}) {
  q.Reveal = true;
  return Baseline(&actual, &baseline, q);
}

TEST(ValidateBaseline, ChecksInOrder) {
  const Loaded a = loaded("a.env", "A=1", "aaa");
  const Loaded b = loaded("b.env", "A=1", "bbb");
  const Loaded twin = loaded("twin.env", "A=1", "aaa");
  const Loaded bad = loaded("bad.json", "{", "ccc");
  Loaded noID1 = loaded("x.env", "A=1"), noID2 = loaded("y.env", "A=1");
  noID1.id.clear();
  noID2.id.clear();
  // Each Loaded converts to an IndexedDocument, and the pointers in the cases refer to these.
  const IndexedDocument ia = a, ib = b, itwin = twin, ibad = bad, in1 = noID1, in2 = noID2;
  const IndexedDocument in1Again = noID1;  // the same document, seen twice
  struct Case {
    const IndexedDocument* actual;
    const IndexedDocument* baseline;
    std::optional<std::string_view> refusal;
  };
  // A null pointer is checked first, then sameness, then validity, so bad against itself is
  // refused as the same file, not as invalid. twin shares a's ID aaa and counts as the same file
  // despite being a different document. With both IDs empty, two different documents pass, while
  // two IndexedDocuments made from the same Loaded are refused.
  const std::vector<Case> cases = {
      {&ia, &ib, std::nullopt},
      {nullptr, &ib, baselineRefusal::chooseBoth},
      {&ia, nullptr, baselineRefusal::chooseBoth},
      {&ibad, &ibad, baselineRefusal::sameFile},
      {&ia, &itwin, baselineRefusal::sameFile},
      {&in1, &in2, std::nullopt},
      {&in1, &in1, baselineRefusal::sameFile},
      {&in1, &in1Again, baselineRefusal::sameFile},
      {&ibad, &ib, baselineRefusal::invalidFile},
      {&ia, &ibad, baselineRefusal::invalidFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validateBaseline(c.actual, c.baseline), c.refusal);
  }
  try {
    // Baseline applies the same check and throws BaselineRefused carrying the refusal text.
    Baseline(&ia, &ibad, Query{});
    FAIL() << "an invalid baseline is refused";
  } catch (const BaselineRefused& e) {
    EXPECT_EQ(e.what(), baselineRefusal::invalidFile);
  }
}

TEST(Baseline, RowStatusesAndCounts) {
  struct Case {
    const char* name;
    std::string actualName, actual, baselineName, baseline;
    Strings rows;
    BaselineCounts counts;
  };
  // Counts read missing, present, extra, empty, unresolved and cycles. Empty counts only blank
  // actual values, so a blank baseline adds nothing. Type mismatch and possible secrets mark rows
  // without being counted. Each unresolved diagnostic counts, so two give 2.
  const std::vector<Case> cases = {
      {"presence",
       "a.env",
       "A=1\nC=2\n",
       "b.env",
       "A=\nB=\n",
       {"A: present", "B: missing baseline key", "C: extra"},
       {1, 1, 1, 0, 0, 0}},
      {"empty actual", "a.env", "A=\n", "b.env", "A=x\n", {"A: present, empty"}, {0, 1, 0, 1, 0, 0}},
      {"empty baseline", "a.env", "A=x\n", "b.env", "A=\n", {"A: present"}, {0, 1, 0, 0, 0, 0}},
      {"empty extra",
       "a.env",
       "A=\n",
       "b.env",
       "B=1\n",
       {"A: extra, empty", "B: missing baseline key"},
       {1, 0, 1, 1, 0, 0}},
      {"types",
       "a.json",
       R"({"PORT": 8080})",
       "b.env",
       "PORT=8080\n",
       {"PORT: present, type mismatch"},
       {0, 1, 0, 0, 0, 0}},
      {"secret", "a.env", "TOKEN=abc\n", "b.env", "TOKEN=\n", {"TOKEN: present, possible secrets"}, {0, 1, 0, 0, 0, 0}},
      {"unresolved", "a.env", "A=${B}\n", "b.env", "A=\n", {"A: present, unresolved reference"}, {0, 1, 0, 0, 1, 0}},
      {"each diagnostic counted",
       "a.env",
       "A=${X}\nB=${X}\n",
       "b.env",
       "A=\n",
       {"A: present, unresolved reference", "B: extra, unresolved reference"},
       {0, 1, 1, 0, 2, 0}},
      {"cycle",
       "a.env",
       "A=${B}\nB=${A}\n",
       "b.env",
       "A=\n",
       {"A: present", "B: extra, cyclic reference"},
       {0, 1, 1, 0, 0, 1}},
      {"baseline references are not consulted",
       "a.env",
       "A=1\n",
       "b.env",
       "A=${NOPE}\n",
       {"A: present"},
       {0, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Loaded actual = loaded(c.actualName, c.actual, "actual");
    const Loaded baseline = loaded(c.baselineName, c.baseline, "baseline");
    const Comparison cmp = all(actual, baseline);
    EXPECT_EQ(rowLines(cmp), c.rows) << c.name;
    ASSERT_TRUE(cmp.Baseline) << c.name;
    EXPECT_EQ(cmp.Baseline->Counts, c.counts) << c.name;
    EXPECT_EQ(cmp.Baseline->Actual, "actual");
    EXPECT_EQ(cmp.Baseline->Template, "baseline");
  }
}

// Reference codes follow the actual document's diagnostics, including keys
// that only the baseline has.
TEST(Baseline, ReferenceCodesInDiagnosticOrder) {
  Loaded actual = loaded("a.env", "A=1\n", "actual");
  // Diagnostics are added by hand: two cyclic ones and one unresolved one on A, and one unresolved
  // one on a key only the baseline has. The codes on a row follow their first appearance, while
  // the counts tally every diagnostic, giving 2 and 2.
  actual.Issue(Severity::warning, Code::cyclicReference, "A", 1, Message::cyclicReference, "A");
  actual.Issue(Severity::warning, Code::unresolvedReference, "A", 1, Message::unresolvedReference, "X");
  actual.Issue(Severity::warning, Code::cyclicReference, "A", 1, Message::cyclicReference, "A");
  actual.Issue(Severity::warning, Code::unresolvedReference, "ONLY_IN_BASELINE", 1, Message::unresolvedReference, "X");
  const Loaded baseline = loaded("b.env", "A=\nONLY_IN_BASELINE=\n", "baseline");
  const Strings rows = {"A: present, cyclic reference, unresolved reference",
                        "ONLY_IN_BASELINE: missing baseline key, unresolved reference"};
  const Comparison c = all(actual, baseline);
  EXPECT_EQ(rowLines(c), rows);
  EXPECT_EQ(c.Baseline->Counts.Unresolved, 2);
  EXPECT_EQ(c.Baseline->Counts.Cycles, 2);
  // A second Baseline over the same documents reuses the index kept by the first and must give the
  // same rows.
  EXPECT_EQ(rowLines(all(actual, baseline)), rows) << "with the kept index";
}

TEST(Baseline, Filters) {
  const Loaded actual = loaded("a.env", "P=1\nE=\nX=1\nR=${NOPE}\n", "actual");
  const Loaded baseline = loaded("b.env", "P=\nE=\nM=\nR=\n", "baseline");
  struct Case {
    std::string filter;
    Strings keys;
  };
  // The union of keys in sorted order: M is only in the baseline, X only in the actual, R is
  // unresolved and E is empty on both sides.
  const Strings all_ = {"E", "M", "P", "R", "X"};
  // Filters take either status names or short forms. Warnings covers the empty, missing and
  // reference rows, while different and same never match in baseline mode. Matching is
  // case-sensitive, so Missing finds nothing.
  const std::vector<Case> cases = {
      {"", all_},
      {"all", all_},
      {"missing", {"M"}},
      {"missing baseline key", {"M"}},
      {"present", {"E", "P", "R"}},
      {"extra", {"X"}},
      {"empty", {"E"}},
      {"references", {"R"}},
      {"unresolved reference", {"R"}},
      {"warnings", {"E", "M", "R"}},
      {"errors", {}},
      {"different", {}},
      {"same", {}},
      {"Missing", {}},
  };
  for (const auto& c : cases) {
    const Comparison cmp = all(actual, baseline, Query{0, 0, "", c.filter, false});
    EXPECT_EQ(test::rowKeys(cmp), c.keys) << c.filter;
    EXPECT_EQ(cmp.Total, std::int64_t(c.keys.size())) << c.filter;
    EXPECT_EQ(cmp.Baseline->Counts, (BaselineCounts{1, 3, 1, 1, 1, 0})) << "counts ignore the filter";
  }
}

TEST(Baseline, PagesOfFortyAndCountsOverAllRows) {
  std::string actual, baseline;
  // Odd i go to the actual file and even i to the baseline, so no key is shared: that gives 50
  // extra, 50 missing, and all 50 extras are blank.
  for (int i = 0; i < 100; ++i) (i % 2 ? actual : baseline) += "K" + std::to_string(100 + i) + "=\n";
  const Loaded a = loaded("a.env", actual, "actual"), b = loaded("b.env", baseline, "baseline");
  struct Case {
    Query query;
    std::size_t rows;
    std::int64_t total, pages;
  };
  // Size 0 means pages of forty, so 100 rows make 3 pages and page 2 holds the last 20. Search k11
  // finds K110 to K119 regardless of case. Fifty extras in pages of five make 10 pages.
  const std::vector<Case> cases = {
      {Query{0, 0, "", "", false}, 40, 100, 3},     {Query{2, 0, "", "", false}, 20, 100, 3},
      {Query{0, 100, "", "", false}, 100, 100, 1},  {Query{0, 0, "k11", "", false}, 10, 10, 1},
      {Query{3, 5, "", "extra", false}, 5, 50, 10},
  };
  for (const auto& c : cases) {
    const Comparison cmp = baselineOf(a, b, c.query);
    EXPECT_EQ(cmp.Rows.size(), c.rows);
    EXPECT_EQ(cmp.Total, c.total);
    EXPECT_EQ(cmp.Pages, c.pages);
    // Counts cover all hundred rows, whatever the query.
    EXPECT_EQ(cmp.Baseline->Counts, (BaselineCounts{50, 0, 50, 50, 0, 0}));
  }
}

TEST(Baseline, CellsAndMasking) {
  const Loaded actual = loaded("a.json", R"({"s": "abc", "o": {"k": 1}})", "actual");
  const Loaded baseline = loaded("b.env", "s=x\nonly=y\n", "baseline");
  const Comparison c = baselineOf(actual, baseline, Query{});
  ASSERT_EQ(c.Files.size(), 2u);
  EXPECT_EQ(c.Files[0], actual.Summary("actual"));
  EXPECT_EQ(c.Files[1], baseline.Summary("baseline"));
  Strings cells;
  for (const auto& row : c.Rows) {
    ASSERT_EQ(row.Cells.size(), 2u);
    for (const auto& cell : row.Cells) {
      EXPECT_FALSE(cell.Invalid);
      // Rows sort as o, o.k, only, s, with nested JSON keys joined by a dot. Each row holds the
      // actual cell and then the baseline cell.
      cells.push_back(row.Key + " " + cell.File + " " + (cell.Present ? "present " : "absent ") + std::string(cell.Entry.Value));
    }
  }
  // Without reveal, values and absent cells show the placeholder. Only the object o shows its item
  // count instead.
  EXPECT_EQ(cells,
            (Strings{"o actual present 1 items", "o baseline absent ••••••••", "o.k actual present ••••••••",
                     "o.k baseline absent ••••••••", "only actual absent ••••••••", "only baseline present ••••••••",
                     "s actual present ••••••••", "s baseline present ••••••••"}));
  const Comparison shown = baselineOf(actual, baseline, Query{0, 0, "", "", true});
  // With reveal, row 3 is s and its cells carry the original entries. Row 2, only, has a blank
  // actual side.
  EXPECT_EQ(shown.Rows[3].Cells[0].Entry, actual.Entries[2]);
  EXPECT_EQ(shown.Rows[3].Cells[1].Entry, baseline.Entries[0]);
  EXPECT_EQ(shown.Rows[2].Cells[0].Entry, Entry{}) << "an absent side is a blank entry";
}

// The page the view computes is the page of all rows that the report
// builder receives.
TEST(Baseline, PageOfAllRowsIsTheSame) {
  const Loaded actual = loaded("a.env", "A=1\nB=\nC=${Z}\nTOKEN=t\nd=1\n", "actual");
  const Loaded baseline = loaded("b.env", "A=\nB=\nE=\nd=\n", "baseline");
  // baselineRows returns every row unmasked and unpaged, together with the counts. The six rows
  // are A, B, C, E, TOKEN and d.
  const BaselineRows every = baselineRows(actual, baseline);
  EXPECT_EQ(every.rows.size(), 6u);
  EXPECT_EQ(every.rows[0].Cells[0].Entry, actual.Entries[0]) << "unmasked";
  // Six filters, three searches and both reveal settings give 36 queries, each with pages of two.
  for (const char* f : {"", "warnings", "missing", "references", "empty", "extra"}) {
    for (const char* search : {"", "a", "T"}) {
      for (const bool reveal : {false, true}) {
        const Query q{0, 2, search, f, reveal};
        const Comparison paged = baselineOf(actual, baseline, q);
        const Comparison fromRows = pageBaseline(actual, baseline, every.rows, every.counts, q);
        EXPECT_EQ(paged.Rows, fromRows.Rows) << f << " " << search;
        EXPECT_EQ(paged.Total, fromRows.Total);
        EXPECT_EQ(paged.Pages, fromRows.Pages);
        EXPECT_EQ(paged.Baseline, fromRows.Baseline);
        EXPECT_EQ(paged.Files, fromRows.Files);
      }
    }
  }
  // baselineInfo yields the same baseline member that Baseline attaches.
  EXPECT_EQ(baselineInfo(actual, baseline), *baselineOf(actual, baseline, Query{}).Baseline);
}

}  // namespace
}  // namespace varnel::config
