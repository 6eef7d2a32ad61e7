/*
 * Lines up the entries of several documents by key path and says how they agree. Compared records
 * which documents take part: an invalid document gets a null source, so the key merge walks only
 * valid indexes, yet every document still gets a cell. For each merged group, walkRows searches on
 * the first occurrence's lowered key, computes statusOf, applies the filter, and asks the pager
 * whether to build the row. rowOf then walks the documents in order, pairing each one with the
 * next occurrence of the group.
 */
#include "views/compare.h"

#include "views/key_merge.h"
#include "views/status_words.h"
#include "views/view_index.h"

namespace varnel::config {

namespace {

// Returns false when either side is null, so an unread number never counts as equal.
bool sameNumber(const Decimal* a, const Decimal* b) { return a != nullptr && b != nullptr && *a == *b; }

// The documents of one comparison; invalid documents take no part in the
// key union.
struct Compared {
  explicit Compared(const std::vector<IndexedDocument>& documents) : docs(documents) {
    for (const IndexedDocument& d : docs) {
      // Only syntax-valid documents contribute keys.
      sources.push_back(d.doc.Valid ? &d.index : nullptr);
      // valid counts the contributing documents; statusOf compares the document count and each
      // group's size against it.
      valid += d.doc.Valid;
    }
  }

  // Occurrence sources are positions in docs, which sources mirrors one for one.
  const Entry& entry(Occurrence o) const { return docs[o.source].doc.Entries[o.entry]; }
  const Decimal* number(Occurrence o) const { return docs[o.source].index.number(o.entry); }
  std::string_view loweredKey(Occurrence o) const { return docs[o.source].index.loweredKey(o.entry); }

  const std::vector<IndexedDocument>& docs;
  std::vector<const ViewIndex*> sources;
  std::size_t valid = 0;
};

using Group = std::vector<Occurrence>;

StatusWords statusOf(const Group& group, const Compared& ws) {
  // Each entry is compared with the group's first occurrence, not with its neighbours. With values
  // 1, 2, 1 the row is different because the second value differs from the first.
  const Entry& reference = ws.entry(group.front());
  const Decimal* referenceNumber = ws.number(group.front());
  bool mismatch = false, different = false, empty = false, secret = false;
  for (auto o = group.begin(); o != group.end(); ++o) {
    const Entry& e = ws.entry(*o);
    if (o != group.begin()) {
      // differentValues, with the numbers the indexes read once; a number is
      // looked at only when the texts differ.
      different = different || (e.Value != reference.Value && !sameNumber(referenceNumber, ws.number(*o)));
      mismatch = mismatch || e.Type != reference.Type;
    }
    // Empty and secret look at every entry, the reference included.
    empty = empty || e.Empty;
    secret = secret || e.Secret;
  }
  StatusWords words;
  // A single invalid document puts error on every row. With three documents of which one is
  // invalid, valid is 2, and a key held by only one valid document also gets missing.
  if (ws.valid < ws.docs.size()) words.add(status::error);
  if (group.size() < ws.valid) words.add(status::missing);
  if (mismatch) words.add(status::typeMismatch);
  if (different) words.add(status::different);
  if (empty) words.add(status::empty);
  if (secret) words.add(status::possibleSecrets);
  // same appears only when no other word applies, which is what lets warnings mean "not same".
  if (words.empty()) words.add(status::same);
  return words;
}

// warnings keeps any row with a word other than same, and errors keeps the rows with error; any
// other name must equal a word.
bool keeps(const NormalQuery& q, const StatusWords& words) {
  if (q.allPass() || words.contains(q.filter)) return true;
  if (q.filter == filter::warnings) return !words.contains(status::same);
  return q.filter == filter::errors && words.contains(status::error);
}

Row rowOf(const Group& group, const StatusWords& words, const Compared& ws, bool reveal) {
  Row row;
  row.Key = ws.entry(group.front()).Key;
  row.Status = words.strings();
  row.Cells.reserve(ws.docs.size());
  static const Entry blank;
  auto next = group.begin();
  for (std::uint32_t d = 0; d < ws.docs.size(); ++d) {
    // Assumes the group lists occurrences by ascending source, since next advances only on a
    // match. An invalid document never matches, so its cell is absent and marked invalid.
    const bool present = next != group.end() && next->source == d;
    const IndexedDocument& doc = ws.docs[d];
    row.Cells.push_back(
        Cell{std::string(doc.id), present, !doc.doc.Valid, Visible(present ? ws.entry(*next++) : blank, reveal)});
  }
  return row;
}

void walkRows(const Compared& ws, const NormalQuery& query, Pager& pager, const std::function<void(Row&&)>& take) {
  KeyMerge merge(ws.sources);
  Group group;
  while (merge.next(group)) {
    // The search runs before any status is worked out, so rows it drops cost no comparison.
    if (!query.searchMatches(ws.loweredKey(group.front()))) continue;
    const StatusWords words = statusOf(group, ws);
    if (!keeps(query, words)) continue;
    if (pager.take()) take(rowOf(group, words, ws, query.reveal));
  }
}

}  // namespace

bool differentValues(const Entry& a, const Entry& b) {
  if (a.Value == b.Value) return false;
  // Numbers are read only after the texts differ: 1 and 1.0 then compare equal, but a non-number
  // equals only an identical text.
  const std::optional<Decimal> x = exactNumber(a), y = exactNumber(b);
  return !sameNumber(x ? &*x : nullptr, y ? &*y : nullptr);
}

void compareRows(const std::vector<IndexedDocument>& documents, const NormalQuery& query, Pager& pager,
                 const std::function<void(Row&&)>& take) {
  walkRows(Compared(documents), query, pager, take);
}

Comparison Compare(const std::vector<IndexedDocument>& documents, const Query& query) {
  const NormalQuery q = normalize(query, defaultSize::compare);
  const Compared ws(documents);
  Comparison c;
  c.Files.reserve(documents.size());
  for (const IndexedDocument& d : documents) c.Files.push_back(summaryOf(d));
  Pager pager(q);
  // Files lists every document, invalid ones included, while rows come only from valid ones.
  walkRows(ws, q, pager, [&](Row&& row) { c.Rows.push_back(std::move(row)); });
  c.Total = pager.total();
  c.Page = q.page;
  c.Pages = pager.pages();
  return c;
}

std::vector<std::string_view> compareFilters() {
  return offeredFiltersAnd({status::error, status::missing, status::typeMismatch, status::different, status::empty,
                            status::possibleSecrets, status::same});
}

}  // namespace varnel::config
