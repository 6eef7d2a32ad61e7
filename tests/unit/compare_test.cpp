/*
 * Exercises the comparison view across several loaded configuration documents. The tests check
 * four things: when two entries count as different values, the limits under which numbers are
 * compared exactly as decimals rather than as text, and the normal form readDecimal produces. They
 * then cover how Compare turns the documents into one row per key, with status flags, filters,
 * paging, masking and value groups, and how nextDifference walks those rows. Documents come from
 * test::loaded and convert to IndexedDocument. compareAll turns on Reveal so the row tests see
 * real values.
 */
#include "views/compare.h"

#include <gtest/gtest.h>

#include "view_support.h"
#include "views/view_index.h"

namespace varnel::config {
namespace {

using test::Loaded;
using test::loaded;
using test::rowLines;
using Strings = std::vector<std::string>;

// Every helper entry shares the key "n" and depth 0, so only the value text and type can make two
// of them differ.
Entry number(std::string_view text) { return Entry{"n", text, 0, ValueType::number}; }
Entry text(std::string_view value) { return Entry{"n", value, 0, ValueType::string}; }

TEST(DifferentValues, ExactDecimalsAndText) {
  struct Case {
    Entry a, b;
    bool different;
  };
  // "1." plus 254 zeros is 256 bytes, the longest text still read exactly, so it equals 1. One
  // more zero passes the limit and falls back to comparing text, where it differs from "1".
  const std::string longOne = "1." + std::string(254, '0');  // 256 bytes
  const std::string tooLong = "1." + std::string(255, '0');  // 257 bytes: text only
  // Exact decimal comparison holds only for exponents within ±1000. Beyond that, and for anything
  // readDecimal refuses (NaN, Inf, hex, a bare "e"), the texts are compared byte for byte. A
  // number and a string differ unless their texts match, while a string and a boolean with equal
  // text do not.
  const std::vector<Case> cases = {
      {number("1"), number("1.0"), false},
      {number("1"), number("1.000"), false},
      {number("1"), number("10e-1"), false},
      {number("1.000"), number("10e-1"), false},
      {number("0.30000000000000004"), number("0.3"), true},
      {number("-0"), number("0"), false},
      {number("-0.0e7"), number("0"), false},
      {number("-1"), number("1"), true},
      {number("+5"), number("5"), false},
      {number("1E3"), number("1000"), false},
      {number("1e+06"), number("1000000"), false},
      {number("100"), number("1e2"), false},
      {number("0.001"), number("1e-3"), false},
      {number("1e1000"), number("10e999"), false},
      {number("1e-1000"), number("0.1e-999"), false},
      {number("1e1001"), number("10e1000"), true},  // beyond ±1000: text only
      {number("1e5000"), number("1e5001"), true},
      {number("1e5000"), number("1e5000"), false},
      {number("1e-5000"), number("0"), true},
      {number("123456789012345678901234567890.5"), number("123456789012345678901234567890.50"), false},
      {number("123456789012345678901234567890.5"), number("123456789012345678901234567890.6"), true},
      {number(longOne), number("1"), false},
      {number(tooLong), number("1"), true},
      {number("1e"), number("1"), true},
      {number("NaN"), number("NaN"), false},
      {number("NaN"), number("nan"), true},
      {number("+Inf"), number("Inf"), true},
      {number("0x10"), number("16"), true},
      {number("10"), text("10.0"), true},
      {text("1.0"), text("1"), true},
      {text("true"), Entry{"n", "true", 0, ValueType::boolean}, false},
      {text("ABC"), text("abc"), true},
  };
  // Each pair is also checked in reverse, so differentValues must give the same answer whichever
  // entry comes first.
  for (const auto& c : cases) {
    EXPECT_EQ(differentValues(c.a, c.b), c.different) << c.a.Value << " vs " << c.b.Value;
    EXPECT_EQ(differentValues(c.b, c.a), c.different) << c.b.Value << " vs " << c.a.Value;
  }
}

TEST(ExactComparable, LengthAndExponentGuard) {
  struct Case {
    std::string text;
    bool comparable;
  };
  // The exponent limit is judged by value, so a sign and leading zeros as in "1e+0001000" still
  // pass. The 256-byte length limit applies to the whole text.
  const std::vector<Case> cases = {
      {"1.5", true},
      {"NaN", true},
      {"1e1000", true},
      {"1E-1000", true},
      {"1e+0001000", true},
      {"1e1001", false},
      {"1e-1001", false},
      {"1e", false},
      {"1e+", false},
      {"1e5.0", false},
      {"1e5e5", false},
      {std::string(256, '1'), true},
      {std::string(257, '1'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(exactComparable(c.text), c.comparable) << c.text;
}

TEST(ReadDecimal, NormalForm) {
  struct Case {
    std::string text;
    std::optional<Decimal> value;
  };
  // Decimal holds a sign, the significant digits and a power of ten. For example, "120.50" loses
  // its trailing zero into the exponent: 1205 × 10^-1 = 120.5. Any zero, signed or not, reads as
  // the default Decimal{}. An exponent too large for std::int64_t gives no value.
  const std::vector<Case> cases = {
      {"120.50", Decimal{false, "1205", -1}},
      {"-0.00", Decimal{}},
      {"-7e3", Decimal{true, "7", 3}},
      {"0001", Decimal{false, "1", 0}},
      {"1.", Decimal{false, "1", 0}},
      {"1e-999999999999999", Decimal{false, "1", -999999999999999}},
      {"1e9999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"1_000", std::nullopt},
      {"Infinity", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(readDecimal(c.text), c.value) << c.text;
}

// Enormous exponents and digit strings are read in time proportional to the
// text, never expanded.
TEST(ReadDecimal, HugeTextsStaySmall) {
  // A mebibyte of digits with an exponent near a trillion: only the digit text is kept, not an
  // expansion to the full number.
  const std::string digits(1 << 20, '7');
  const std::optional<Decimal> d = readDecimal(digits + "e-999999999999");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->digits.size(), digits.size());
  EXPECT_EQ(d->exponent, -999999999999);
}

// The Query is taken by value, so setting Reveal here leaves the caller's query unchanged. With
// Reveal on, cells hold the entries' real values rather than masks.
Comparison compareAll(const std::vector<IndexedDocument>& docs, Query q = {}) {
  q.Reveal = true;
  return Compare(docs, q);
}

// rowLines renders each row as "key: flags". Flags appear in the fixed order error, missing, type
// mismatch, different, empty, possible secrets, and "same" appears when none apply. Values are
// judged against the first valid file, the reference.
TEST(Compare, RowStatuses) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    Strings rows;
  };
  const std::vector<Case> cases = {
      {"equal ports", {{"a.env", "PORT=8080"}, {"b.env", "PORT=8080"}}, {"PORT: same"}},
      {"1.0 and 1", {{"a.json", R"({"n": 1.0})"}, {"b.toml", "n = 1"}}, {"n: same"}},
      {"huge exponents", {{"a.json", R"({"n": 1e5000})"}, {"b.json", R"({"n": 1e5001})"}}, {"n: different"}},
      {"string and boolean", {{"a.env", "F=true"}, {"b.json", R"({"F": true})"}}, {"F: type mismatch"}},
      {"number and string", {{"a.json", R"({"n": 10})"}, {"b.env", "n=10"}}, {"n: type mismatch"}},
      {"number and other string", {{"a.json", R"({"n": 10})"}, {"b.env", "n=10.0"}}, {"n: type mismatch, different"}},
      {"letter case", {{"a.env", "K=ABC"}, {"b.env", "K=abc"}}, {"K: different"}},
      {"zero signs", {{"a.json", R"({"z": -0})"}, {"b.json", R"({"z": 0})"}}, {"z: same"}},
      {"single file", {{"a.env", "A=1\nB=\nTOKEN=x\n"}}, {"A: same", "B: empty", "TOKEN: possible secrets"}},
      {"missing from the third",
       {{"a.env", "K=1\nL=1"}, {"b.env", "K=2\nL=1"}, {"c.env", "L=1"}},
       {"K: missing, different", "L: same"}},
      // The string 1 and the number 1.0 would differ from each other, but
      // each agrees with the reference, the number 1.
      {"against the reference, not each other",
       {{"a.json", R"({"n": 1})"}, {"b.env", "n=1"}, {"c.json", R"({"n": 1.0})"}},
       {"n: type mismatch"}},
      {"the reference is the first valid file",
       {{"a.json", "{"}, {"b.json", R"({"n": 2})"}, {"c.json", R"({"n": 2.0})"}},
       {"n: error"}},
      {"empty and secret from any file",
       {{"a.env", "PASSWORD=x\nE=v"}, {"b.env", "PASSWORD=x\nE="}},
       {"E: different, empty", "PASSWORD: possible secrets"}},
      {"every flag in order",
       {{"bad.json", "["}, {"a.json", R"({"password": 1})"}, {"b.env", "password="}, {"c.env", "x=1"}},
       {"password: error, missing, type mismatch, different, empty, possible secrets", "x: error, missing"}},
  };
  for (const auto& c : cases) {
    std::vector<Loaded> docs;
    for (const auto& [name, body] : c.files) docs.push_back(loaded(name, body));
    // Each Loaded is passed as an IndexedDocument, built from the vector's iterator range.
    EXPECT_EQ(rowLines(compareAll({docs.begin(), docs.end()})), c.rows) << c.name;
  }
}

TEST(Compare, KeysInByteOrder) {
  // Keys sort by bytes: 'B' (0x42) before '_' (0x5F) before 'a' (0x61). The "$" and "$[0]" rows
  // come from the array document's root and its item.
  const Loaded a = loaded("a.json", R"({"B": 1, "a": 1, "_x": 1})");
  const Loaded b = loaded("b.json", "[1]");
  EXPECT_EQ(test::rowKeys(compareAll({a, b})), (Strings{"$", "$[0]", "B", "_x", "a"}));
}

TEST(Compare, InvalidFileKeepsItsCells) {
  // The third argument is the file id that each of this document's cells carries.
  const Loaded a = loaded("a.env", "K=1\nL=2", "aaa");
  const Loaded bad = loaded("bad.json", "{\"K\": ", "bbb");
  const Loaded b = loaded("b.env", "K=1", "ccc");
  const Comparison c = compareAll({a, bad, b});
  ASSERT_EQ(rowLines(c), (Strings{"K: error", "L: error, missing"}));
  for (const auto& row : c.Rows) {
    ASSERT_EQ(row.Cells.size(), 3u);
    EXPECT_EQ(row.Cells[1].File, "bbb");
    EXPECT_FALSE(row.Cells[1].Present);
    EXPECT_TRUE(row.Cells[1].Invalid);
    EXPECT_FALSE(row.Cells[0].Invalid);
  }
  // An absent cell keeps its file id but is neither present nor invalid, and holds a blank Entry.
  EXPECT_EQ(c.Rows[1].Cells[2], (Cell{"ccc", false, false, Entry{}}));
  EXPECT_EQ(c.Rows[0].Cells[0].Entry, a.Entries[0]);
  ASSERT_EQ(c.Files.size(), 3u);
  EXPECT_EQ(c.Files[1], bad.Summary("bbb"));
  // The Query fields here are page, size, search, filter and reveal. Total counts the rows that
  // pass the filter, before paging.
  EXPECT_EQ(compareAll({a, bad, b}, Query{0, 0, "", "errors", true}).Total, 2);
}

TEST(Compare, Filters) {
  const Loaded a = loaded("a.env", "SAME=1\nDIFF=1\nGONE=1\nEMPTY=\nTOKEN=1\n");
  const Loaded b = loaded("b.env", "SAME=1\nDIFF=2\nEMPTY=\nTOKEN=1\n");
  struct Case {
    std::string filter;
    Strings keys;
  };
  // The expected keys are in byte order, matching the row order Compare gives.
  const Strings all = {"DIFF", "EMPTY", "GONE", "SAME", "TOKEN"};
  const std::vector<Case> cases = {
      {"", all},
      {"all", all},
      {"warnings", {"DIFF", "EMPTY", "GONE", "TOKEN"}},
      {"same", {"SAME"}},
      {"missing", {"GONE"}},
      {"Missing", {}},
      {"different", {"DIFF"}},
      {"empty", {"EMPTY"}},
      {"possible secrets", {"TOKEN"}},
      {"errors", {}},
      {"extra", {}},
      {"references", {}},
      {"anything", {}},
  };
  for (const auto& c : cases) {
    const Comparison cmp = compareAll({a, b}, Query{0, 0, "", c.filter, true});
    EXPECT_EQ(test::rowKeys(cmp), c.keys) << c.filter;
    EXPECT_EQ(cmp.Total, std::int64_t(c.keys.size())) << c.filter;
  }
  // The search keeps only keys containing "OK", and the warnings filter then applies to what is
  // left.
  EXPECT_EQ(rowLines(compareAll({a, b}, Query{0, 0, "OK", "warnings", true})), Strings{"TOKEN: possible secrets"})
      << "search and filter together";
}

TEST(Compare, PagesOfSixtyUnlessAsked) {
  std::string body;
  for (int i = 0; i < 130; ++i) body += "K" + std::to_string(100 + i) + "=1\n";
  const Loaded a = loaded("a.env", body);
  struct Case {
    std::int64_t page, size;
    std::size_t rows;
    std::int64_t pages;
  };
  // A size of 0 means 60 rows per page. 130 rows make ceil(130/60) = 3 pages, and page 2 holds the
  // last 130 - 120 = 10. With size 40 there are 4 pages, and page 5 is past the end: it returns no
  // rows but still reports Page 5.
  const std::vector<Case> cases = {{0, 0, 60, 3}, {2, 0, 10, 3}, {0, 200, 130, 1}, {0, 40, 40, 4}, {5, 40, 0, 4}};
  for (const Case& c : cases) {
    const Comparison cmp = compareAll({a}, Query{c.page, c.size, "", "", true});
    EXPECT_EQ(cmp.Rows.size(), c.rows) << c.page << " " << c.size;
    EXPECT_EQ(cmp.Pages, c.pages);
    EXPECT_EQ(cmp.Page, c.page);
    EXPECT_EQ(cmp.Total, 130);
  }
}

TEST(Compare, MasksCellsUnlessRevealed) {
  const Loaded a = loaded("a.json", R"({"s": "abc", "o": {"x": 1}, "e": ""})");
  const Loaded b = loaded("b.json", R"({"s": "abc"})");
  // Query{} leaves Reveal off. A present empty value stays empty, and an object shows its item
  // count. Every other value, including an absent cell's blank entry, shows as the fixed mask.
  const Comparison c = Compare({a, b}, Query{});
  Strings values;
  for (const auto& row : c.Rows) {
    for (const auto& cell : row.Cells) values.push_back(row.Key + "=" + std::string(cell.Entry.Value));
  }
  EXPECT_EQ(values, (Strings{"e=", "e=••••••••", "o=1 items", "o=••••••••", "o.x=••••••••", "o.x=••••••••",
                             "s=••••••••", "s=••••••••"}))
      << "an absent cell's blank entry is masked too";
  // Masking works on the rows only; the loaded document still holds the real value.
  EXPECT_EQ(a.Entries[3].Value, "abc") << "the document is not changed";
}

// "file:group" per cell of each row, in order.
Strings groupLines(const Comparison& c) {
  // Renders each row's cell groups so the group tests can compare plain strings.
  Strings out;
  for (const auto& row : c.Rows) {
    std::string line = row.Key + ":";
    for (const auto& cell : row.Cells) line += " " + std::to_string(cell.Group);
    out.push_back(line);
  }
  return out;
}

TEST(Compare, ValueGroupsSayWhichFilesAgreeMaskedOrNot) {
  // Group 0 marks absent or invalid cells. Group 1 is the reference file's value, and each further
  // distinct value takes the next number. Equality follows differentValues, so 1.0 and 1 share a
  // group.
  const Loaded a = loaded("a.json", R"({"same": "x", "one": "p", "num": 1.0, "gap": "x", "odd": "x", "t": "1"})");
  const Loaded bad = loaded("bad.json", "{");
  const Loaded b = loaded("b.yaml", "same: x\none: p\nnum: 1\nodd: y\nt: 1\n");
  const Loaded c = loaded("c.env", "same=x\none=q\nnum=1\ngap=x\nodd=z\nt=1\n");
  const Strings expected = {
      "gap: 1 0 0 1",   // absent and invalid cells have no group
      "num: 1 0 1 2",   // 1.0 and 1 are equal numbers; the .env text "1" is not a number
      "odd: 1 0 2 3",   // three distinct values
      "one: 1 0 1 2",   // A A B
      "same: 1 0 1 1",
      "t: 1 0 1 1",     // equal texts whatever their types
  };
  EXPECT_EQ(groupLines(Compare({a, bad, b, c}, Query{})), expected);
  EXPECT_EQ(groupLines(Compare({a, bad, b, c}, Query{0, 0, "", "", true})), expected) << "masking changes no group";
  // With b first, b's "p" is the reference and takes group 1. c's "q" takes 2, and a's "p" matches
  // b and takes 1.
  const Comparison later = Compare({b, c, a}, Query{0, 0, "one", "", false});
  EXPECT_EQ(groupLines(later), Strings{"one: 1 2 1"}) << "group 1 is the reference entry's value";
  // The odd values differ between a and b, yet both masked cells show the same text, while the
  // groups still tell them apart.
  const Comparison masked = Compare({a, b}, Query{0, 0, "odd", "", false});
  EXPECT_EQ(masked.Rows[0].Cells[0].Entry.Value, masked.Rows[0].Cells[1].Entry.Value) << "the values stay hidden";
}

TEST(Compare, NextDifferenceStepsOverSameRowsBothWays) {
  // Rows in key order: A same, B different, C same, D missing, E same.
  const Loaded a = loaded("a.env", "A=1\nB=1\nC=1\nD=1\nE=1\n");
  const Loaded b = loaded("b.env", "A=1\nB=2\nC=1\nE=1\n");
  struct Case {
    std::int64_t from;
    bool forward;
    std::string search;
    std::int64_t found;
  };
  // Positions index the rows passing the search. A start of -1 begins before the first row, and -1
  // is returned when no differing row lies in that direction. Going backwards from 5, the first
  // differing row is D at 3. Page size 1 does not limit the search.
  const std::vector<Case> cases = {
      {-1, true, "", 1}, {1, true, "", 3}, {3, true, "", -1}, {4, true, "", -1},
      {5, false, "", 3}, {3, false, "", 1}, {1, false, "", -1}, {0, false, "", -1},
      {-1, true, "c", -1},  // C alone passes the search
      {-1, true, "d", 0},   // positions count the rows that pass it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextDifference({a, b}, Query{0, 1, c.search, "", false}, c.from, c.forward), c.found)
        << c.from << (c.forward ? " forward" : " back") << " '" << c.search << "'";
  }
}

TEST(Compare, NothingToCompare) {
  const Loaded bad = loaded("bad.json", "{");
  // Both an empty list and a lone invalid file give no rows and one page. Files still lists every
  // document, and no Baseline is set.
  for (const std::vector<IndexedDocument>& docs : {std::vector<IndexedDocument>{}, {bad}}) {
    const Comparison c = Compare(docs, Query{});
    EXPECT_TRUE(c.Rows.empty());
    EXPECT_EQ(c.Total, 0);
    EXPECT_EQ(c.Pages, 1);
    EXPECT_EQ(c.Files.size(), docs.size());
    EXPECT_FALSE(c.Baseline);
  }
}

// Indexes are built once and kept for every later view; each query must
// see the same comparison as with indexes built afresh for it.
TEST(Compare, KeptIndexesGiveTheSameComparison) {
  // The mix covers numbers written two ways, a secret-looking key, an invalid file and a boolean
  // against a string.
  const std::vector<Loaded> docs = {loaded("a.json", R"({"n": 1, "s": "x", "o": {"k": true}, "p": 0.5})"),
                                    loaded("b.env", "n=1\ns=x\nTOKEN=t\n"), loaded("bad.json", "{"),
                                    loaded("c.json", R"({"n": 1.0, "p": 5e-1, "o": {"k": "true"}})")};
  // These indexes are built once, on conversion, and reused for every query in both loops.
  const std::vector<IndexedDocument> kept(docs.begin(), docs.end());
  for (const char* f : {"", "warnings", "same", "different", "missing"}) {
    for (const char* search : {"", "O", "n"}) {
      const Query q{0, 2, search, f, false};
      // fresh owns each rebuilt index through shared_ptr. The IndexedDocument only refers to
      // *fresh.back(), so the index must outlive the Compare call, and vector growth does not move
      // the pointed-to object.
      std::vector<std::shared_ptr<const ViewIndex>> fresh;
      std::vector<IndexedDocument> afresh;
      for (const Loaded& d : docs) {
        fresh.push_back(buildViewIndex(d));
        afresh.push_back(IndexedDocument{d.id, d, *fresh.back()});
      }
      const Comparison a = Compare(afresh, q), b = Compare(kept, q);
      EXPECT_EQ(a.Rows, b.Rows) << f << " " << search;
      EXPECT_EQ(a.Total, b.Total);
      EXPECT_EQ(a.Files, b.Files);
    }
  }
}

}  // namespace
}  // namespace varnel::config
