// The baseline comparison: an actual configuration held against a baseline
// or template (a .env against its .env.example). For each key path of either
// file a row says whether a baseline key is missing from the actual file,
// present in both, or extra, and adds what is wrong with the actual entry.
// Values are never compared; the baseline's own values and diagnostics are
// never consulted.
//
//   Comparison page = Baseline(&env, &example, Query{.Filter = "missing"});  // two IndexedDocuments
//
// Row statuses, in this order: exactly one of "missing baseline key",
// "present", "extra"; then "empty" and "possible secrets" (the actual
// entry), "type mismatch" (the two entries' types differ), and the actual
// document's "unresolved reference" and "cyclic reference" diagnostics for
// the key, in their order, each once.
//
// Failures: Baseline throws BaselineRefused with one of the texts below when
// validateBaseline refuses the pair. Nothing here changes a document; every
// function is pure and may run on any thread.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "views/comparison.h"
#include "views/query.h"
#include "views/view_index.h"

namespace varnel::config {

namespace baselineRefusal {
inline constexpr std::string_view chooseBoth = "choose both an actual file and a baseline";
inline constexpr std::string_view sameFile = "actual and baseline must be different files";
inline constexpr std::string_view invalidFile =
    "baseline comparison requires two syntax-valid files; inspect validation errors first";
}  // namespace baselineRefusal

class BaselineRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal text for a pair, checked in order: a document absent, the same
// document (or equal non-empty IDs) in both roles, either not syntax-valid.
std::optional<std::string_view> validateBaseline(const IndexedDocument* actual, const IndexedDocument* baseline);

struct BaselineRows {
  std::vector<Row> rows;  // every row, in key order, unmasked and unfiltered
  BaselineCounts counts;
};

// Every row of a validated pair, for the report builder.
BaselineRows baselineRows(const IndexedDocument& actual, const IndexedDocument& baseline);

// One page of `rows` (as baselineRows gives them). Filters keep rows with a
// status equal to their name, with "missing" keeping "missing baseline key",
// "references" both reference codes and "warnings" every row with a status
// other than "present" and "extra"; "" and "all" keep all. Pages hold 40
// rows unless the query asks for 1 to 200.
Comparison pageBaseline(const IndexedDocument& actual, const IndexedDocument& baseline, const std::vector<Row>& rows,
                        const BaselineCounts& counts, const Query& query);

// One page of the comparison of a pair; throws BaselineRefused.
Comparison Baseline(const IndexedDocument* actual, const IndexedDocument* baseline, const Query& query);

// The header of a validated pair's comparison: both IDs and the counters
// over all rows.
BaselineInfo baselineInfo(const IndexedDocument& actual, const IndexedDocument& baseline);

// The rows of a validated pair that pass the query's search and filter, in
// key order: each is counted by `pager`, and those it puts on the page are
// built (masked unless revealed) and handed to `take`. For callers that
// stream a whole listing.
void baselineRowsMatching(const IndexedDocument& actual, const IndexedDocument& baseline, const NormalQuery& query,
                          Pager& pager, const std::function<void(Row&&)>& take);

// The filters this view knows: the names every view offers, then its status
// words, each once. Any other text would keep no row.
std::vector<std::string_view> baselineFilters();

}  // namespace varnel::config
