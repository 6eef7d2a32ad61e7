// The Inspect view: one page of one document's entries that match a search
// text and a filter, masked unless revealed, with the document's summary and
// the first of its diagnostics that match the same search and filter.
//
//   DocumentView v = Inspect(IndexedDocument{id, doc, index}, Query{.Page = 0, .Size = 100, .Search = "db_"});
//
// Inspect only reads the document and never fails: out-of-range pages and
// sizes are corrected, unknown filters keep every entry. It is pure and may
// run on any thread while others read the same document.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/document.h"
#include "views/query.h"
#include "views/view_index.h"

namespace varnel::config {

// The most diagnostics one view lists; the count says how many matched.
inline constexpr std::size_t diagnosticsListed = 200;

struct DocumentView {
  config::Summary Summary;              // over all entries and diagnostics
  std::vector<Entry> Entries;           // the page, in document order, masked with Visible
  std::vector<Diagnostic> Diagnostics;  // the first diagnosticsListed that match, in document order
  std::int64_t DiagnosticsTotal = 0;    // diagnostics matching search and filter
  std::int64_t Total = 0;               // entries matching search and filter
  std::int64_t Page = 0;                // after normalisation, possibly past the last page
  std::int64_t Pages = 1;               // at least 1
  // Whatever keeps the document alive that the entries' and diagnostics'
  // texts point into, for a view that outlives its caller's hold on it.
  std::shared_ptr<const void> Texts;
};

// Filters: "errors", "warnings" and "references" keep entries whose key a
// diagnostic of that kind names; "empty" and "possible secrets" keep entries
// so marked; every other text, "all" and "" included, keeps all. Pages hold
// 100 entries unless the query asks for 1 to 200.
//
// Diagnostics match when the search text is in their key or their message
// (letter case ignored) and the filter keeps them: "errors" and "warnings"
// by severity, "empty", "possible secrets" and "references" by code
// ("empty"; "secret"; "unresolved reference", "cyclic reference"), any other
// filter all of them.
DocumentView Inspect(const IndexedDocument& doc, const Query& query);

}  // namespace varnel::config
