/*
 * Builds the rows of an actual-against-baseline comparison. It merges the key lists of the two
 * documents' indexes, one group of occurrences per key path, and turns each group into a Joined
 * with its status words. Pair::eachRow drives the merge, fills the counters and hands every Joined
 * to a visitor. Baseline and baselineRowsMatching search, filter and page rows as they come, while
 * baselineRows keeps all of them unmasked so that pageBaseline can later filter and mask copies.
 * Only Baseline runs validateBaseline; the other entry points take a pair that is already checked.
 */
#include "views/baseline.h"

#include <algorithm>

#include "model/text.h"
#include "views/key_merge.h"
#include "views/status_words.h"
#include "views/view_index.h"

namespace varnel::config {

namespace {

// One row while it is worked out: the entries it joins and its statuses.
struct Joined {
  // key points into whichever document holds the entry, the actual one when it has it; loweredKey
  // is what the search is matched against.
  std::string_view key, loweredKey;
  const Entry* actual = nullptr;
  const Entry* baseline = nullptr;
  StatusWords words;
};

// Adds each reference status at most once. The cyclic word comes first only when the cyclicFirst
// mark is set: marks with all three bits give cyclic then unresolved, and without cyclicFirst they
// give unresolved then cyclic.
void addReferences(StatusWords& words, std::uint8_t marks) {
  const bool unresolved = marks & keyMark::unresolved, cyclic = marks & keyMark::cyclic;
  if (cyclic && (marks & keyMark::cyclicFirst)) words.add(status::cyclicReference);
  if (unresolved) words.add(status::unresolvedReference);
  if (cyclic && !(marks & keyMark::cyclicFirst)) words.add(status::cyclicReference);
}

// The two documents of a comparison with their indexes.
class Pair {
 public:
  Pair(const IndexedDocument& actual, const IndexedDocument& baseline)
      : actual_(actual.doc), baseline_(baseline.doc), a_(actual.index), b_(baseline.index) {}

  // Calls visit(const Joined&) for every row in key order; returns the counters.
  template <typename Visit>
  BaselineCounts eachRow(Visit visit) const {
    BaselineCounts counts;
    // The two reference counters are copied from the actual index's totals rather than counted per
    // row.
    counts.Unresolved = a_.unresolved;
    counts.Cycles = a_.cycles;
    // Source 0 is the actual index and source 1 the baseline's; join reads the sources by these
    // positions.
    KeyMerge merge({&a_, &b_});
    std::vector<Occurrence> group;
    while (merge.next(group)) visit(join(group, counts));
    return counts;
  }

 private:
  Joined join(const std::vector<Occurrence>& group, BaselineCounts& counts) const {
    Joined j;
    // The actual occurrence is taken from the front and the baseline's from the back, so a group
    // holding both must list source 0 first.
    const Occurrence* a = group.front().source == 0 ? &group.front() : nullptr;
    const Occurrence* b = group.back().source == 1 ? &group.back() : nullptr;
    if (a != nullptr) j.actual = &actual_.Entries[a->entry];
    if (b != nullptr) j.baseline = &baseline_.Entries[b->entry];
    j.key = (a != nullptr ? j.actual : j.baseline)->Key;
    j.loweredKey = a != nullptr ? a_.loweredKey(a->entry) : b_.loweredKey(b->entry);

    // Exactly one placement word per row: a key only the baseline has is missing, a key in both is
    // present, and a key only the actual file has is extra.
    if (a == nullptr) {
      j.words.add(status::missingBaselineKey);
      ++counts.Missing;
    } else if (b != nullptr) {
      j.words.add(status::present);
      ++counts.Present;
    } else {
      j.words.add(status::extra);
      ++counts.Extra;
    }
    // Empty and secret come from the actual entry only; the baseline entry's flags are never
    // looked at.
    if (a != nullptr && j.actual->Empty) {
      j.words.add(status::empty);
      ++counts.Empty;
    }
    if (a != nullptr && j.actual->Secret) j.words.add(status::possibleSecrets);
    if (a != nullptr && b != nullptr && j.actual->Type != j.baseline->Type) j.words.add(status::typeMismatch);
    // A key absent from the actual file can still carry reference marks, which strayMarksOf finds
    // by the key text.
    addReferences(j.words, a != nullptr ? a_.marks[a->entry] : a_.strayMarksOf(j.key));
    return j;
  }

  const Document& actual_;
  const Document& baseline_;
  const ViewIndex& a_;
  const ViewIndex& b_;
};

// Accepts both StatusWords and a saved row's strings, so live rows and saved rows filter alike. A
// row passes when one of its words equals the filter name, and the group names widen this.
// Example: with warnings, the words present and empty pass, extra alone does not, and a missing
// baseline key row passes.
template <typename Words>
bool keeps(const NormalQuery& q, const Words& words) {
  auto has = [&](std::string_view word) { return std::find(words.begin(), words.end(), word) != words.end(); };
  if (q.allPass() || has(q.filter)) return true;
  if (q.filter == filter::missing) return has(status::missingBaselineKey);
  if (q.filter == filter::references) return has(status::unresolvedReference) || has(status::cyclicReference);
  if (q.filter == filter::warnings) {
    return std::any_of(words.begin(), words.end(),
                       [](std::string_view w) { return w != status::present && w != status::extra; });
  }
  return false;
}

// Invalid is always false here because both documents were validated; an absent entry shows as a
// blank Entry with Present false.
Cell cellOf(const IndexedDocument& doc, const Entry* entry, bool reveal) {
  static const Entry blank;
  return Cell{std::string(doc.id), entry != nullptr, false, Visible(entry != nullptr ? *entry : blank, reveal)};
}

Row rowOf(const Joined& j, const IndexedDocument& actual, const IndexedDocument& baseline, bool reveal) {
  return Row{
      std::string(j.key), j.words.strings(), {cellOf(actual, j.actual, reveal), cellOf(baseline, j.baseline, reveal)}};
}

// Search and filter run before the pager, so the pager counts only matching rows while the
// returned counters still cover every row. A Row is built only when the pager puts it on the page.
BaselineCounts matching(const IndexedDocument& actual, const IndexedDocument& baseline, const NormalQuery& q,
                        Pager& pager, const std::function<void(Row&&)>& take) {
  return Pair(actual, baseline).eachRow([&](const Joined& j) {
    if (!q.searchMatches(j.loweredKey) || !keeps(q, j.words)) return;
    if (pager.take()) take(rowOf(j, actual, baseline, q.reveal));
  });
}

Comparison headed(const IndexedDocument& actual, const IndexedDocument& baseline, const BaselineCounts& counts) {
  Comparison c;
  c.Baseline = BaselineInfo{std::string(actual.id), std::string(baseline.id), counts};
  c.Files = {summaryOf(actual), summaryOf(baseline)};
  return c;
}

void finish(Comparison& c, const NormalQuery& q, const Pager& pager) {
  c.Total = pager.total();
  c.Page = q.page;
  c.Pages = pager.pages();
}

}  // namespace

std::optional<std::string_view> validateBaseline(const IndexedDocument* actual, const IndexedDocument* baseline) {
  if (actual == nullptr || baseline == nullptr) return baselineRefusal::chooseBoth;
  // Two empty IDs do not make the documents the same; only the same Document object or a shared
  // non-empty ID does.
  if (&actual->doc == &baseline->doc || (!actual->id.empty() && actual->id == baseline->id)) {
    return baselineRefusal::sameFile;
  }
  if (!actual->doc.Valid || !baseline->doc.Valid) return baselineRefusal::invalidFile;
  return std::nullopt;
}

BaselineRows baselineRows(const IndexedDocument& actual, const IndexedDocument& baseline) {
  BaselineRows out;
  // reveal is true, so the saved rows hold raw values; pageBaseline masks its own copies per
  // query.
  out.counts =
      Pair(actual, baseline).eachRow([&](const Joined& j) { out.rows.push_back(rowOf(j, actual, baseline, true)); });
  return out;
}

Comparison pageBaseline(const IndexedDocument& actual, const IndexedDocument& baseline, const std::vector<Row>& rows,
                        const BaselineCounts& counts, const Query& query) {
  const NormalQuery q = normalize(query, defaultSize::baseline);
  Comparison c = headed(actual, baseline, counts);
  Pager pager(q);
  for (const Row& row : rows) {
    // Saved rows carry no lowered key, so each key is lower-cased again before the search.
    if (!q.searchMatches(toLowerSimple(row.Key)) || !keeps(q, row.Status)) continue;
    if (!pager.take()) continue;
    Row shown = row;
    // Masking applies to the copy, which leaves the caller's rows unmasked for later pages.
    for (Cell& cell : shown.Cells) cell.Entry = Visible(cell.Entry, q.reveal);
    c.Rows.push_back(std::move(shown));
  }
  finish(c, q, pager);
  return c;
}

Comparison Baseline(const IndexedDocument* actual, const IndexedDocument* baseline, const Query& query) {
  // Refusals become exceptions here; past this check both pointers are non-null.
  if (const auto refusal = validateBaseline(actual, baseline)) throw BaselineRefused(std::string(*refusal));
  const NormalQuery q = normalize(query, defaultSize::baseline);
  std::vector<Row> rows;
  Pager pager(q);
  const BaselineCounts counts =
      matching(*actual, *baseline, q, pager, [&](Row&& row) { rows.push_back(std::move(row)); });
  // The header is built after matching because the counters come out of the same pass that fills
  // the page.
  Comparison c = headed(*actual, *baseline, counts);
  c.Rows = std::move(rows);
  finish(c, q, pager);
  return c;
}

BaselineInfo baselineInfo(const IndexedDocument& actual, const IndexedDocument& baseline) {
  return BaselineInfo{std::string(actual.id), std::string(baseline.id),
                      Pair(actual, baseline).eachRow([](const Joined&) {})};
}

void baselineRowsMatching(const IndexedDocument& actual, const IndexedDocument& baseline, const NormalQuery& query,
                          Pager& pager, const std::function<void(Row&&)>& take) {
  matching(actual, baseline, query, pager, take);
}

std::vector<std::string_view> baselineFilters() {
  return offeredFiltersAnd({status::missingBaselineKey, status::present, status::extra, status::empty,
                            status::possibleSecrets, status::typeMismatch, status::unresolvedReference,
                            status::cyclicReference});
}

}  // namespace varnel::config
