/*
 * Checks how Inspect turns a loaded document and a Query into a DocumentView. normalize clamps
 * page and size and lower-cases the search. Pager counts every match but takes only those on the
 * requested page. Inspect applies search, filter, masking and paging to entries, and search and
 * filter to diagnostics, while the summary always stays whole. Documents come from the loaded and
 * Loaded helpers, and Issue adds diagnostics on top of what reading found. The last test checks
 * that an index an IndexedDocument keeps gives the same view as one built afresh for each query.
 */
#include "views/inspect.h"

#include <gtest/gtest.h>

#include <limits>

#include "view_support.h"
#include "views/query.h"
#include "views/view_index.h"

namespace varnel::config {
namespace {

using test::keysOf;
using test::Loaded;
using test::loaded;
using Strings = std::vector<std::string>;

// Keys run from k1000 upward and are added in that order, so with four-digit suffixes page p of
// size n starts at k(1000 + p×n); for example, page 2 of size 100 starts at k1200.
Loaded numbered(int count) {
  Loaded doc;
  for (int i = 0; i < count; ++i) doc.Add("k" + std::to_string(1000 + i), ValueType::string, "v", 0);
  return doc;
}

TEST(QueryNormalize, PageAndSizeBounds) {
  struct Case {
    std::int64_t page, size, wantPage, wantSize;
  };
  // A size outside 1 to 200, including zero, negatives and the int64 minimum, falls back to the
  // inspect default of 100, while 1 and 200 are kept. A negative page becomes 0, and a large page
  // is kept as it is.
  const std::vector<Case> cases = {
      {0, 0, 0, 100}, {0, -5, 0, 100}, {0, 201, 0, 100}, {0, 200, 0, 200},
      {0, 1, 0, 1},   {-3, 10, 0, 10}, {7, 10, 7, 10},   {1, std::numeric_limits<std::int64_t>::min(), 1, 100},
  };
  for (const auto& c : cases) {
    const NormalQuery q = normalize(Query{c.page, c.size, "", "", false}, defaultSize::inspect);
    EXPECT_EQ(q.page, c.wantPage) << c.page << " " << c.size;
    EXPECT_EQ(q.size, c.wantSize) << c.page << " " << c.size;
  }
  // The default applies only when size is invalid, so an empty Query shows each view's own
  // default: 60 for compare and 40 for baseline.
  EXPECT_EQ(normalize(Query{}, defaultSize::compare).size, 60);
  EXPECT_EQ(normalize(Query{}, defaultSize::baseline).size, 40);
}

TEST(QueryNormalize, SearchUsesTheSimpleLowerCaseMapping) {
  // U+0130 maps to a plain i (not i plus a combining dot), and capital sigma
  // always to the medial form, never to the final one.
  EXPECT_EQ(normalize(Query{0, 0, "DB_\u0130D", "", false}, 1).search, "db_id");
  EXPECT_EQ(normalize(Query{0, 0, "\u039f\u0394\u039f\u03a3", "", false}, 1).search, "\u03bf\u03b4\u03bf\u03c3");
}

TEST(Pager, CountsEveryMatchAndTakesOnlyThePage) {
  struct Case {
    std::int64_t page, size, matches;
    std::vector<bool> taken;
    std::int64_t pages;
  };
  // huge × 200 exceeds the int64 maximum, so the pager can't find the page's first match by
  // multiplying page by size without wrapping; it must still take nothing and report one page for
  // 3 matches.
  const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 3;
  // Page 2 of size 2 covers matches 4 and 5, so of 5 matches only the last is taken. Page 3 lies
  // past the end and takes none, yet the page count stays at ceil(5/2) = 3. Zero matches still
  // give one page.
  const std::vector<Case> cases = {
      {0, 2, 5, {true, true, false, false, false}, 3},   {2, 2, 5, {false, false, false, false, true}, 3},
      {3, 2, 5, {false, false, false, false, false}, 3}, {0, 2, 0, {}, 1},
      {huge, 200, 3, {false, false, false}, 1},  // page × size would wrap around
  };
  for (const auto& c : cases) {
    NormalQuery q;
    q.page = c.page;
    q.size = c.size;
    Pager pager(q);
    std::vector<bool> taken;
    // take() is called once per match, returning whether that match falls on the page; total()
    // counts every call, taken or not.
    for (std::int64_t i = 0; i < c.matches; ++i) taken.push_back(pager.take());
    EXPECT_EQ(taken, c.taken) << c.page;
    EXPECT_EQ(pager.total(), c.matches);
    EXPECT_EQ(pager.pages(), c.pages) << c.page;
  }
}

TEST(Inspect, Paging) {
  struct Case {
    std::int64_t page, size;
    std::size_t entries;
    std::string first;
    std::int64_t wantPage, pages;
  };
  const Loaded doc = numbered(250);
  // With 250 entries, the default size of 100 gives 3 pages and size 200 gives 2. Page 2 of 100
  // holds the last 50, starting at k1200. Pages past the end, up to the int64 maximum, return no
  // entries but keep the requested Page number unchanged.
  const std::vector<Case> cases = {
      {0, 0, 100, "k1000", 0, 3},
      {0, -5, 100, "k1000", 0, 3},
      {0, 201, 100, "k1000", 0, 3},
      {0, 200, 200, "k1000", 0, 2},
      {3, 1, 1, "k1003", 3, 250},
      {2, 100, 50, "k1200", 2, 3},
      {-3, 100, 100, "k1000", 0, 3},
      {9, 100, 0, "", 9, 3},
      {std::numeric_limits<std::int64_t>::max(), 200, 0, "", std::numeric_limits<std::int64_t>::max(), 2},
  };
  for (const auto& c : cases) {
    const DocumentView v = Inspect(doc, Query{c.page, c.size, "", "", true});
    ASSERT_EQ(v.Entries.size(), c.entries) << c.page << " " << c.size;
    if (c.entries > 0) {
      EXPECT_EQ(v.Entries.front().Key, c.first);
    }
    EXPECT_EQ(v.Total, 250);
    EXPECT_EQ(v.Page, c.wantPage);
    EXPECT_EQ(v.Pages, c.pages) << c.page << " " << c.size;
  }
}

TEST(Inspect, DocumentWithoutEntries) {
  // The text "{" can't be read, so the view has no entries and a zero total but still reports one
  // page. The summary is marked invalid, and the reading diagnostics pass through unchanged.
  const Loaded doc = loaded("broken.json", "{");
  const DocumentView v = Inspect(doc, Query{});
  EXPECT_TRUE(v.Entries.empty());
  EXPECT_EQ(v.Total, 0);
  EXPECT_EQ(v.Pages, 1);
  EXPECT_FALSE(v.Summary.Valid);
  EXPECT_EQ(v.Diagnostics, doc.Diagnostics) << "the syntax error is still reported";
}

TEST(Inspect, SearchMatchesLowerCasedKeyPathsOnly) {
  // Only keys are searched: "other" has db_ in its value but is never found, and "x" matches no
  // key at all. Keys that need quoting appear as ["…"] paths.
  const Loaded doc = loaded("a.json", R"({"db_host": "x", "Primary": {"DB_NAME": "y"}, "other": "has db_ inside",
                                            "\u0130D": 1, "ΟΔΟΣ": 2})");
  struct Case {
    std::string search;
    Strings keys;
  };
  // The search is lower-cased and compared with lower-cased key paths, so "DB_" finds both db_host
  // and Primary.DB_NAME. "primary." matches the child path but not Primary itself.
  const std::vector<Case> cases = {
      {"DB_", {"Primary.DB_NAME", "db_host"}},
      {"", {"Primary", "Primary.DB_NAME", "db_host", "other", "[\"\u0130D\"]", "[\"ΟΔΟΣ\"]"}},
      {"id", {"[\"\u0130D\"]"}},
      {"οδοσ", {"[\"ΟΔΟΣ\"]"}},
      {"οδος", {}},  // the final sigma is never what a capital maps to
      {"primary.", {"Primary.DB_NAME"}},
      {"x", {}},
  };
  for (const auto& c : cases) {
    const DocumentView v = Inspect(doc, Query{0, 0, c.search, "", false});
    EXPECT_EQ(keysOf(v.Entries), c.keys) << c.search;
    EXPECT_EQ(v.Total, std::int64_t(c.keys.size()));
  }
}

TEST(Inspect, Filters) {
  Loaded doc = loaded("app.env", "A=\nB=x\nC=${NOPE}\nTOKEN=abc\nD=${D}\n");
  doc.Issue(Severity::error, Code::syntax, "B", 2, Message::expectedAssignment);
  doc.Issue(Severity::error, Code::syntax, "", 0, Message::expectedAssignment);
  struct Case {
    std::string filter;
    Strings keys;
  };
  const Strings all = {"A", "B", "C", "TOKEN", "D"};
  // A, an empty value, C, an unresolved reference, TOKEN, a possible secret, and D, which refers
  // to itself, each count as a warning. Compare-view filter names, unknown names and wrongly cased
  // names all fall back to showing every entry.
  const std::vector<Case> cases = {
      {"", all},
      {"all", all},
      {"errors", {"B"}},
      {"warnings", {"A", "C", "TOKEN", "D"}},
      {"references", {"C", "D"}},
      {"empty", {"A"}},
      {"possible secrets", {"TOKEN"}},
      {"missing", all},
      {"extra", all},
      {"present", all},
      {"different", all},
      {"Errors", all},
      {"no such filter", all},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysOf(Inspect(doc, Query{0, 0, "", c.filter, false}).Entries), c.keys) << c.filter;
  }
}

TEST(Inspect, DuplicateKeyWarningSelectsTheFinalValue) {
  // The repeated key a carries the duplicate warning, and the entry shown under it holds the final
  // value 3, not the first one, 1.
  const Loaded doc = loaded("dup.json", R"({"a": 1, "b": 2, "a": 3})");
  const DocumentView v = Inspect(doc, Query{0, 0, "", "warnings", true});
  ASSERT_EQ(keysOf(v.Entries), Strings{"a"});
  EXPECT_EQ(v.Entries[0].Value, "3");
}

TEST(Inspect, MasksValuesUnlessRevealed) {
  const Loaded doc = loaded("m.json", R"({"s": "abc", "o": {"x": 1, "y": 2}, "e": "", "n": 5, "password": "p"})");
  // Without reveal, numbers and non-empty strings show the eight-dot mask, empty strings stay
  // empty and are flagged Empty, and objects show their item count instead of a mask. password, at
  // index 5, is flagged Secret.
  const DocumentView masked = Inspect(doc, Query{0, 0, "", "", false});
  Strings values;
  for (const auto& e : masked.Entries) values.push_back(std::string(e.Key) + "=" + std::string(e.Value));
  EXPECT_EQ(values, (Strings{"e=", "n=••••••••", "o=2 items", "o.x=••••••••", "o.y=••••••••", "password=••••••••",
                             "s=••••••••"}));
  EXPECT_TRUE(masked.Entries[0].Empty);
  EXPECT_TRUE(masked.Entries[5].Secret);
  EXPECT_EQ(Inspect(doc, Query{0, 0, "", "", true}).Entries[6].Value, "abc");
  // Revealing works on the view only; the document's own entry at index 6 still holds the raw
  // value.
  EXPECT_EQ(doc.Entries[6].Value, "abc") << "the document is not changed";
}

TEST(Inspect, SummaryIsWhole) {
  const Loaded doc = loaded("app.env", "A=\nB=x\nPASSWORD=y\n");
  // These queries vary page, size, search, filter and reveal, yet each summary must equal the
  // summary of the whole document.
  for (const Query& q : {Query{}, Query{5, 1, "zzz", "errors", false}, Query{0, 1, "b", "empty", true}}) {
    EXPECT_EQ(Inspect(doc, q).Summary, doc.Summary(doc.id));
  }
}

// Diagnostics follow the search and the filter, whatever the page, and are
// listed up to diagnosticsListed while the count covers all that match.
TEST(Inspect, DiagnosticsMatchSearchAndFilter) {
  // The document has one empty value (A), one unresolved reference (DB_URL), one possible secret
  // (PASSWORD) and an added syntax error at B.
  Loaded doc = loaded("app.env", "A=\nDB_URL=${NOPE}\nPASSWORD=y\nB=x\n");
  doc.Issue(Severity::error, Code::syntax, "B", 4, Message::expectedAssignment);
  auto codes = [](const DocumentView& v) {
    Strings out;
    for (const auto& d : v.Diagnostics) out.push_back(std::string(Word(d.Code)) + ":" + std::string(d.Key));
    return out;
  };
  struct Case {
    Query query;
    Strings want;
  };
  // Search matches diagnostic text as well as keys: "key=VALUE" finds the syntax message at B, and
  // "nope" finds the reference to NOPE. "missing" is not an inspect filter, so it acts as all.
  // Page 9 leaves no entries on the page, but the diagnostic for B is still listed.
  const std::vector<Case> cases = {
      {Query{0, 0, "", "errors", false}, {"syntax:B"}},
      {Query{0, 0, "", "warnings", false}, {"unresolved reference:DB_URL", "empty:A", "secret:PASSWORD"}},
      {Query{0, 0, "", "empty", false}, {"empty:A"}},
      {Query{0, 0, "", "possible secrets", false}, {"secret:PASSWORD"}},
      {Query{0, 0, "", "references", false}, {"unresolved reference:DB_URL"}},
      {Query{0, 0, "PASS", "", false}, {"secret:PASSWORD"}},
      {Query{0, 0, "key=VALUE", "all", false}, {"syntax:B"}},
      {Query{0, 0, "nope", "missing", false}, {"unresolved reference:DB_URL"}},
      {Query{0, 0, "zzz", "", false}, {}},
      {Query{9, 1, "b", "errors", true}, {"syntax:B"}},
  };
  for (const auto& c : cases) {
    const DocumentView v = Inspect(doc, c.query);
    Strings got = codes(v);
    // Diagnostics with the summary code are dropped only from the compared list; the count check
    // below still uses the full list.
    std::erase_if(got, [](const std::string& s) { return s.starts_with("summary:"); });
    EXPECT_EQ(got, c.want) << c.query.Search << " / " << c.query.Filter;
    EXPECT_EQ(v.DiagnosticsTotal, std::int64_t(v.Diagnostics.size())) << c.query.Search << " / " << c.query.Filter;
  }
  EXPECT_EQ(Inspect(doc, Query{}).Diagnostics, doc.Diagnostics) << "no search and no filter: every diagnostic";
}

TEST(Inspect, DiagnosticSearchIgnoresLetterCaseBeyondAscii) {
  Loaded doc;
  // The final argument "Ärger" becomes part of the diagnostic's text, so searching "ÄRGER" finds
  // Größe through it. "VALUE." finds PLAIN_KEY through the text of the empty message.
  doc.Issue(Severity::warning, Code::unresolvedReference, "Größe", 0, Message::unresolvedReference, "Ärger");
  doc.Issue(Severity::warning, Code::empty, "PLAIN_KEY", 0, Message::empty);
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"größe", {"Größe"}}, {"ÄRGER", {"Größe"}}, {"plain_k", {"PLAIN_KEY"}}, {"VALUE.", {"PLAIN_KEY"}},
      {"GRÖSSE", {}},  // the simple mapping does not turn ß into ss
  };
  for (const auto& [search, want] : cases) {
    Strings keys;
    for (const auto& d : Inspect(doc, Query{0, 0, search, "", false}).Diagnostics) keys.push_back(std::string(d.Key));
    EXPECT_EQ(keys, want) << search;
  }
}

TEST(Inspect, DiagnosticsListStopsAtTheLimitButCountsAll) {
  Loaded doc;
  // One issue more than diagnosticsListed, each named k followed by its index, in the order they
  // were added.
  for (std::size_t i = 0; i < diagnosticsListed + 1; ++i) doc.Issue(Severity::warning, Code::empty, "k" + std::to_string(i), 0, Message::empty);
  const DocumentView v = Inspect(doc, Query{});
  EXPECT_EQ(v.Diagnostics.size(), diagnosticsListed);
  EXPECT_EQ(v.DiagnosticsTotal, std::int64_t(diagnosticsListed + 1));
  EXPECT_EQ(v.Diagnostics.back().Key, "k" + std::to_string(diagnosticsListed - 1)) << "the first ones, in order";
}

// The workspace builds a file's index once and keeps it for every later
// view: a kept index must answer each query as one built afresh does.
TEST(Inspect, KeptIndexGivesTheSameView) {
  Loaded doc = loaded("app.env", "A=\nB=x\nC=${NOPE}\nTOKEN=abc\nDb_Name=${DB_NAME}\n");
  doc.Issue(Severity::error, Code::syntax, "B", 2, Message::expectedAssignment);
  const IndexedDocument kept = doc;
  // The loops cover every inspect filter, searches that differ only in case or match nothing, and
  // sizes 0, 1 and 2 at page 1. Size 0 normalizes to the default.
  for (const char* f : {"", "errors", "warnings", "references", "empty", "possible secrets"}) {
    for (const char* search : {"", "b", "DB_", "q"}) {
      for (std::int64_t size : {0, 1, 2}) {
        const Query q{1, size, search, f, false};
        // A fresh index is built for each query and wrapped with the same document, so any
        // difference in Entries, Total, Summary or Pages comes from the kept index alone.
        const auto fresh = buildViewIndex(doc);
        const DocumentView a = Inspect(IndexedDocument{doc.id, doc, *fresh}, q), b = Inspect(kept, q);
        EXPECT_EQ(a.Entries, b.Entries) << f << " " << search;
        EXPECT_EQ(a.Total, b.Total) << f << " " << search;
        EXPECT_EQ(a.Summary, b.Summary);
        EXPECT_EQ(a.Pages, b.Pages);
      }
    }
  }
}

}  // namespace
}  // namespace varnel::config
