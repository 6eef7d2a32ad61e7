/*
 * Writes the view records as JSON objects through one shared JsonWriter, each overload opening and
 * closing exactly one object and handing nested records to the matching overload. A comparison is
 * written as head, rows and tail: beginComparison opens the object and its rows array,
 * endComparison closes both, and writeJson(Comparison) is built from the same pair, so whole and
 * row-by-row output have the same shape. Every beginComparison must be followed by endComparison
 * on the same writer.
 */
#include "wire/view_json.h"

namespace varnel::config {

void writeJson(JsonWriter& w, const DocumentView& v) {
  w.beginObject().key("summary");
  writeJson(w, v.Summary);
  w.key("entries").beginArray();
  for (const Entry& e : v.Entries) writeJson(w, e, true);
  w.endArray();
  w.key("diagnostics");
  writeJsonList(w, v.Diagnostics);
  // The counters come after the three lists, so a reader has the lists before the totals and
  // paging.
  w.member("diagnosticsTotal", v.DiagnosticsTotal).member("total", v.Total).member("page", v.Page).member("pages", v.Pages).endObject();
}

void writeJson(JsonWriter& w, const Cell& c) {
  w.beginObject().member("file", c.File).member("present", c.Present).member("invalid", c.Invalid);
  // Group is converted to a 64-bit integer before it is written.
  w.member("group", std::int64_t(c.Group)).key("entry");
  writeJson(w, c.Entry, true);
  w.endObject();
}

void writeJson(JsonWriter& w, const Row& r) {
  w.beginObject().member("key", r.Key).key("status").beginArray();
  for (const std::string& word : r.Status) w.value(word);
  w.endArray().key("cells");
  writeJsonList(w, r.Cells);
  w.endObject();
}

void writeJson(JsonWriter& w, const BaselineCounts& c) {
  w.beginObject()
      .member("missing", c.Missing)
      .member("present", c.Present)
      .member("extra", c.Extra)
      .member("empty", c.Empty)
      .member("unresolved", c.Unresolved)
      .member("cycles", c.Cycles)
      .endObject();
}

void writeJson(JsonWriter& w, const BaselineInfo& b) {
  w.beginObject().member("actual", b.Actual).member("template", b.Template).key("counts");
  writeJson(w, b.Counts);
  w.endObject();
}

void beginComparison(JsonWriter& w, const std::optional<BaselineInfo>& baseline, const std::vector<Summary>& files) {
  w.beginObject();
  // Without a baseline the key is skipped altogether rather than written as null.
  if (baseline) {
    w.key("baseline");
    writeJson(w, *baseline);
  }
  w.key("files");
  writeJsonList(w, files);
  // Returns with the object and rows array still open; each row is then written with
  // writeJson(Row) before endComparison.
  w.key("rows").beginArray();
}

void endComparison(JsonWriter& w, std::int64_t total, std::int64_t page, std::int64_t pages) {
  w.endArray().member("total", total).member("page", page).member("pages", pages).endObject();
}

void writeJson(JsonWriter& w, const Comparison& c) {
  beginComparison(w, c.Baseline, c.Files);
  for (const Row& row : c.Rows) writeJson(w, row);
  endComparison(w, c.Total, c.Page, c.Pages);
}

}  // namespace varnel::config
