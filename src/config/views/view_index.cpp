/*
 * Builds a document's ViewIndex from its summary figures, every lowered key in one buffer, the
 * entry positions sorted by key with the keys copied in that order and their eight-byte prefixes,
 * each entry's exact number, and the diagnostic marks per key. Entries are referred to by position
 * throughout, and summaryOf combines the document's own texts with the index's figures.
 */
#include "views/view_index.h"

#include <algorithm>
#include <numeric>

#include "model/messages.h"
#include "model/text.h"

namespace varnel::config {

namespace {

void lowerKeys(const Document& doc, ViewIndex& ix) {
  ix.loweredEnd.reserve(doc.Entries.size());
  for (const Entry& e : doc.Entries) {
    ix.lowered += toLowerSimple(e.Key);
    ix.loweredEnd.push_back(ix.lowered.size());
  }
}

std::uint64_t prefixOf(std::string_view key) {
  std::uint64_t p = 0;
  // Bytes are read unsigned with the first byte highest, and short keys are padded with zero
  // bytes; "ab" and "abc" give prefixes that order as the keys do, and equal prefixes leave the
  // order to a full comparison.
  for (std::size_t i = 0; i < 8; ++i) p = (p << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0);
  return p;
}

void sortKeys(const Document& doc, ViewIndex& ix) {
  ix.byKey.resize(doc.Entries.size());
  std::iota(ix.byKey.begin(), ix.byKey.end(), 0u);
  // std::sort is not stable, so entries sharing a key come in no fixed order among themselves.
  std::sort(ix.byKey.begin(), ix.byKey.end(),
            [&](std::uint32_t a, std::uint32_t b) { return doc.Entries[a].Key < doc.Entries[b].Key; });
  ix.sortedEnd.reserve(doc.Entries.size());
  ix.sortedPrefix.reserve(doc.Entries.size());
  for (const std::uint32_t e : ix.byKey) {
    ix.sorted += doc.Entries[e].Key;
    ix.sortedEnd.push_back(ix.sorted.size());
    ix.sortedPrefix.push_back(prefixOf(doc.Entries[e].Key));
  }
}

void readNumbers(const Document& doc, ViewIndex& ix) {
  // -1 marks an entry without an exact number; numbers holds only the ones found, in entry order.
  ix.numberSlot.assign(doc.Entries.size(), -1);
  for (std::size_t i = 0; i < doc.Entries.size(); ++i) {
    if (std::optional<Decimal> n = exactNumber(doc.Entries[i])) {
      ix.numberSlot[i] = std::int32_t(ix.numbers.size());
      ix.numbers.push_back(std::move(*n));
    }
  }
}

// The bits one diagnostic adds to the marks its key already has; reference
// codes also remember which came first, as rows list them in that order.
std::uint8_t marksAdded(const Diagnostic& d, std::uint8_t before) {
  std::uint8_t bits = 0;
  if (d.Severity == Severity::error) bits |= keyMark::error;
  if (d.Severity == Severity::warning) bits |= keyMark::warning;
  if (d.Code == Code::unresolvedReference) bits |= keyMark::unresolved;
  if (d.Code == Code::cyclicReference) {
    bits |= keyMark::cyclic;
    // Set only when the key has no reference bit yet, that is, when its first reference diagnostic
    // is the cyclic one.
    if ((before & keyMark::references) == 0) bits |= keyMark::cyclicFirst;
  }
  return bits;
}

const std::uint32_t* entryNamed(const Document& doc, const ViewIndex& ix, std::string_view key) {
  const auto it = std::lower_bound(ix.byKey.begin(), ix.byKey.end(), key,
                                   [&](std::uint32_t e, std::string_view k) { return doc.Entries[e].Key < k; });
  // For a key held by several entries this finds one of them, and only that entry gets the marks.
  return it != ix.byKey.end() && doc.Entries[*it].Key == key ? &*it : nullptr;
}

void markKeys(const Document& doc, ViewIndex& ix) {
  ix.marks.assign(doc.Entries.size(), 0);
  for (const Diagnostic& d : doc.Diagnostics) {
    ix.unresolved += d.Code == Code::unresolvedReference;
    ix.cycles += d.Code == Code::cyclicReference;
    // The reference counts include keyless diagnostics, but only diagnostics with a key mark
    // anything.
    if (d.Key.empty()) continue;
    const std::uint32_t* entry = entryNamed(doc, ix, d.Key);
    std::uint8_t& marks = entry != nullptr ? ix.marks[*entry] : ix.strayMarks[std::string(d.Key)];
    marks |= marksAdded(d, marks);
    // operator[] inserted the stray key; it is dropped again when this diagnostic added no bit, so
    // strayMarks holds only marked keys.
    if (entry == nullptr && marks == 0) ix.strayMarks.erase(std::string(d.Key));
  }
}

}  // namespace

std::shared_ptr<const ViewIndex> buildViewIndex(const Document& doc) {
  auto ix = std::make_shared<ViewIndex>();
  const Summary figures = doc.Summary({});
  ix->errors = figures.Errors;
  ix->warnings = figures.Warnings;
  ix->empty = figures.Empty;
  ix->secrets = figures.Secrets;
  lowerKeys(doc, *ix);
  sortKeys(doc, *ix);
  readNumbers(doc, *ix);
  // markKeys must follow sortKeys, because it looks keys up in byKey.
  markKeys(doc, *ix);
  return ix;
}

Summary summaryOf(const IndexedDocument& d) {
  Summary s{std::string(d.id), d.doc.Name, d.doc.Path, d.doc.Format, d.doc.Valid};
  s.Keys = std::int64_t(d.doc.Entries.size());
  s.Errors = d.index.errors;
  s.Warnings = d.index.warnings;
  s.Empty = d.index.empty;
  s.Secrets = d.index.secrets;
  s.Failure = FailureOf(d.doc);
  return s;
}

}  // namespace varnel::config
