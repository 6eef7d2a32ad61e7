// JSON forms of the document records, with their keys in the fixed order the
// interface and the command line rely on.
#pragma once

#include "model/document.h"
#include "wire/json_writer.h"

namespace varnel::config {

// With `withLine`, an entry ends with the line of its key: the form of the
// document and of its Inspect view. Comparisons and reports keep the form
// without it.
void writeJson(JsonWriter& w, const Entry& entry, bool withLine = false);
void writeJson(JsonWriter& w, const Diagnostic& diagnostic);  // "reference" only when set
void writeJson(JsonWriter& w, const config::Summary& summary);

// The document object under the ID the workspace gave it; entry values go
// through Visible(entry, reveal).
void writeJson(JsonWriter& w, std::string_view id, const Document& document, bool reveal);

template <typename T>
void writeJsonList(JsonWriter& w, const std::vector<T>& items) {
  w.beginArray();
  for (const T& item : items) writeJson(w, item);
  w.endArray();
}

}  // namespace varnel::config
