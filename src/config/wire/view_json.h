// JSON forms of the view records, keys in the order the page relies on.
// Everything goes through the shared JsonWriter; lists are always arrays,
// and a comparison's "baseline" member is left out when it has none.
//
// A comparison can also be written in three steps, head, rows one by one,
// tail, for listings too long to hold in memory. The functions only read
// the records; a JsonWriter belongs to one thread.
#pragma once

#include "views/comparison.h"
#include "views/inspect.h"
#include "wire/document_json.h"

namespace varnel::config {

void writeJson(JsonWriter& w, const DocumentView& view);
void writeJson(JsonWriter& w, const Cell& cell);
void writeJson(JsonWriter& w, const Row& row);
void writeJson(JsonWriter& w, const BaselineCounts& counts);
void writeJson(JsonWriter& w, const BaselineInfo& info);
void writeJson(JsonWriter& w, const Comparison& comparison);

// Opens the comparison object and its "rows" array.
void beginComparison(JsonWriter& w, const std::optional<BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files);
// Closes "rows" and the object.
void endComparison(JsonWriter& w, std::int64_t total, std::int64_t page, std::int64_t pages);

}  // namespace varnel::config
