// The records of the two comparison views: the key matrix of all loaded
// documents (compare.h) and an actual file held against a baseline
// (baseline.h) both answer with one page of a Comparison. The status words
// a row may carry are fixed here, with the order in which rows list them.
//
// Plain data with value semantics; cell entries are copies, already masked
// unless the query revealed values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace varnel::config {

// Status words of the key matrix, in row order.
namespace status {
inline constexpr std::string_view error = "error";
inline constexpr std::string_view missing = "missing";
inline constexpr std::string_view typeMismatch = "type mismatch";
inline constexpr std::string_view different = "different";
inline constexpr std::string_view empty = "empty";
inline constexpr std::string_view possibleSecrets = "possible secrets";
inline constexpr std::string_view same = "same";
// The baseline comparison's own words; it also uses empty, possibleSecrets
// and typeMismatch, and the two reference codes of the actual document.
inline constexpr std::string_view missingBaselineKey = "missing baseline key";
inline constexpr std::string_view present = "present";
inline constexpr std::string_view extra = "extra";
inline constexpr std::string_view unresolvedReference = "unresolved reference";
inline constexpr std::string_view cyclicReference = "cyclic reference";
}  // namespace status

// One document's side of a row.
struct Cell {
  std::string File;      // the document's ID
  bool Present = false;  // the document has an entry with the row's key
  bool Invalid = false;  // the document is not syntax-valid
  config::Entry Entry;   // its entry, or a blank one when absent
  // Which present cells of the row hold equal values (by differentValues):
  // 1 for the reference entry's value, 2 for the next distinct one, and so
  // on; 0 for a cell without an entry, and in the baseline comparison,
  // which never compares values. It says which files agree, never anything
  // about the value.
  std::int32_t Group = 0;
  bool operator==(const Cell&) const = default;
};

// One key path.
struct Row {
  std::string Key;
  std::vector<std::string> Status;  // never empty
  std::vector<Cell> Cells;          // one per compared document, in their order
  bool operator==(const Row&) const = default;
};

// Counters of a baseline comparison over all rows, before search, filter and
// paging; the last two count the actual document's diagnostics.
struct BaselineCounts {
  std::int64_t Missing = 0, Present = 0, Extra = 0, Empty = 0, Unresolved = 0, Cycles = 0;
  bool operator==(const BaselineCounts&) const = default;
};

struct BaselineInfo {
  std::string Actual;    // the actual document's ID
  std::string Template;  // the baseline document's ID
  BaselineCounts Counts;
  bool operator==(const BaselineInfo&) const = default;
};

// One page of a comparison.
struct Comparison {
  std::optional<BaselineInfo> Baseline;  // set by the baseline comparison only
  std::vector<config::Summary> Files;    // the documents compared, invalid ones included
  std::vector<Row> Rows;                 // the page, in key order
  std::int64_t Total = 0;                // rows matching search and filter
  std::int64_t Page = 0;
  std::int64_t Pages = 1;
  // Whatever keeps the documents alive that the cells' texts point into,
  // for a comparison that outlives its caller's hold on them.
  std::shared_ptr<const void> Texts;
};

}  // namespace varnel::config
