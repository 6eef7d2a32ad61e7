// What the views read of a document on every call, worked out once.
//
// A document never changes after the workspace adds it, yet each Inspect,
// Compare or CompareBaseline call walks all of its entries: lower-casing
// every key for the search, sorting keys for the matrix, reading numbers
// exactly and matching diagnostics to keys would be repeated on every page
// turn. The import builds this index when the document is complete, just
// before it is shared, and keeps it in the document; views that meet a
// document without one (tests, tools) build a temporary one per call, with
// the same results.
//
// The index refers to entries by position only, so moving the document keeps
// it valid. A document that is changed after indexing must be indexed again.
// Built by one thread; read-only afterwards, so any number of threads may
// read it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "views/exact_number.h"

namespace varnel::config {

// Which diagnostics name a key (bit set).
namespace keyMark {
inline constexpr std::uint8_t error = 1;         // a diagnostic of severity "error"
inline constexpr std::uint8_t warning = 2;       // a diagnostic of severity "warning"
inline constexpr std::uint8_t unresolved = 4;    // code "unresolved reference"
inline constexpr std::uint8_t cyclic = 8;        // code "cyclic reference"
inline constexpr std::uint8_t cyclicFirst = 16;  // "cyclic reference" came before "unresolved reference"
inline constexpr std::uint8_t references = unresolved | cyclic;
}  // namespace keyMark

struct ViewIndex {
  // Summary figures (the texts and ID are read from the document itself).
  std::int64_t errors = 0, warnings = 0, empty = 0, secrets = 0;
  // Diagnostics with code "unresolved reference" and "cyclic reference".
  std::int64_t unresolved = 0, cycles = 0;

  std::vector<std::uint32_t> byKey;  // entry positions in ascending byte order of their keys
  std::vector<std::uint8_t> marks;   // per entry: keyMark bits of the diagnostics naming its key
  // keyMark bits of diagnostic keys that name no entry.
  std::map<std::string, std::uint8_t, std::less<>> strayMarks;

  // The entry's key lower-cased with the simple mapping.
  std::string_view loweredKey(std::size_t entry) const {
    const std::size_t begin = entry == 0 ? 0 : loweredEnd[entry - 1];
    return std::string_view(lowered).substr(begin, loweredEnd[entry] - begin);
  }

  // The key of byKey[rank], from one buffer in key order: walking the keys in
  // order reads memory in order.
  std::string_view sortedKey(std::size_t rank) const {
    const std::size_t begin = rank == 0 ? 0 : sortedEnd[rank - 1];
    return std::string_view(sorted).substr(begin, sortedEnd[rank] - begin);
  }

  // The entry's exact number (see exactNumber), or null.
  const Decimal* number(std::size_t entry) const {
    return numberSlot[entry] < 0 ? nullptr : &numbers[std::size_t(numberSlot[entry])];
  }

  // keyMark bits of a key that names no entry of the document.
  std::uint8_t strayMarksOf(std::string_view key) const {
    if (strayMarks.empty()) return 0;
    const auto found = strayMarks.find(key);
    return found == strayMarks.end() ? 0 : found->second;
  }

  std::string lowered;                  // every lowered key, one after another
  std::vector<std::size_t> loweredEnd;  // per entry: end of its lowered key in `lowered`
  std::string sorted;                   // every key in byKey order, one after another
  std::vector<std::size_t> sortedEnd;   // per rank: end of its key in `sorted`
  // Per rank: the key's first eight bytes as a big-endian number, zero-padded.
  // When two differ they order the keys as their bytes do, so most
  // comparisons between different keys never read the keys themselves.
  std::vector<std::uint64_t> sortedPrefix;
  std::vector<std::int32_t> numberSlot;  // per entry: position in `numbers`, or -1
  std::vector<Decimal> numbers;
};

// Builds the index of a complete document.
std::shared_ptr<const ViewIndex> buildViewIndex(const Document& doc);

// Builds the index and keeps it in `doc.viewIndex`.
void indexForViews(Document& doc);

// The document's kept index, or a new one held by `scratch` for this call.
const ViewIndex& viewIndexOf(const Document& doc, std::shared_ptr<const ViewIndex>& scratch);

// The document's Summary, from the index's figures.
Summary summaryOf(const Document& doc, const ViewIndex& index);

}  // namespace varnel::config
