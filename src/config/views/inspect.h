// The Inspect view: one page of one document's entries that match a search
// text and a filter, masked unless revealed, with the document's summary and
// all of its diagnostics.
//
//   DocumentView v = Inspect(doc, Query{.Page = 0, .Size = 100, .Search = "db_"});
//
// Inspect only reads the document and never fails: out-of-range pages and
// sizes are corrected, unknown filters keep every entry. It is pure and may
// run on any thread while others read the same document.
#pragma once

#include <cstdint>
#include <vector>

#include "model/document.h"
#include "views/query.h"

namespace varnel::config {

struct DocumentView {
  config::Summary Summary;              // over all entries and diagnostics
  std::vector<Entry> Entries;           // the page, in document order, masked with Visible
  std::vector<Diagnostic> Diagnostics;  // all of them, whatever the query
  std::int64_t Total = 0;               // entries matching search and filter
  std::int64_t Page = 0;                // after normalisation, possibly past the last page
  std::int64_t Pages = 1;               // at least 1
};

// Filters: "errors", "warnings" and "references" keep entries whose key a
// diagnostic of that kind names; "empty" and "possible secrets" keep entries
// so marked; every other text, "all" and "" included, keeps all. Pages hold
// 100 entries unless the query asks for 1 to 200.
DocumentView Inspect(const Document& doc, const Query& query);

}  // namespace varnel::config
