// The multi-file comparison: every loaded document lined up key by key in
// one matrix, one row per key path of any syntax-valid document, one cell per
// document, and status words saying how the documents agree. Also the value
// comparison the reports share, differentValues.
//
//   Comparison page = Compare({dev, prod}, Query{.Page = 0, .Size = 40});
//
// Row statuses, in this order: "error" (some document is not syntax-valid),
// "missing" (some valid document lacks the key), "type mismatch" and
// "different" (against the reference entry: that of the first valid document
// having the key), "empty", "possible secrets"; "same" when none applies.
//
// Nothing here fails or changes a document; every function is pure and may
// run on any thread while others read the same documents.
#pragma once

#include <functional>
#include <vector>

#include "views/comparison.h"
#include "views/exact_number.h"
#include "views/query.h"
#include "views/view_index.h"

namespace varnel::config {

// Two values differ unless their texts are identical, or both entries are
// numbers whose texts pass exactComparable and are equal as exact rationals.
bool differentValues(const Entry& a, const Entry& b);

// One page of the matrix of `documents` (workspace order). Filters keep rows
// with a status equal to their name, with "warnings" keeping every row that is
// not just "same" and "errors" the rows with "error"; "" and "all" keep all.
// Pages hold 60 rows unless the query asks for 1 to 200.
Comparison Compare(const std::vector<IndexedDocument>& documents, const Query& query);

// The rows of the matrix that pass the query's search and filter, in key
// order: each is counted by `pager`, and those it puts on the page are built
// (cells masked unless revealed) and handed to `take`. For callers that
// stream a whole listing instead of keeping a page.
void compareRows(const std::vector<IndexedDocument>& documents, const NormalQuery& query, Pager& pager,
                 const std::function<void(Row&&)>& take);

// The filters this view knows: the names every view offers, then its status
// words, each once. Any other text would keep no row.
std::vector<std::string_view> compareFilters();

}  // namespace varnel::config
