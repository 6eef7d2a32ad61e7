#include "wire/document_json.h"

namespace varnel::config {

void writeJson(JsonWriter& w, const Entry& e) {
  w.beginObject()
      .member("key", e.Key)
      .member("type", Word(e.Type))
      .member("value", e.Value)
      .member("secret", e.Secret)
      .member("empty", e.Empty)
      .member("depth", std::int64_t(e.Depth))
      .endObject();
}

void writeJson(JsonWriter& w, const Diagnostic& d) {
  w.beginObject()
      .member("severity", Word(d.Severity))
      .member("code", Word(d.Code))
      .member("key", d.Key)
      .member("line", d.Line)
      .member("message", d.Sentence());
  if (!d.Reference().empty()) w.member("reference", d.Reference());
  w.endObject();
}

void writeJson(JsonWriter& w, const config::Summary& s) {
  w.beginObject()
      .member("id", s.ID)
      .member("name", s.Name)
      .member("path", s.Path)
      .member("format", s.Format)
      .member("valid", s.Valid)
      .member("keys", s.Keys)
      .member("errors", s.Errors)
      .member("warnings", s.Warnings)
      .member("empty", s.Empty)
      .member("secrets", s.Secrets)
      .endObject();
}

void writeJson(JsonWriter& w, const Document& doc, bool reveal) {
  w.beginObject()
      .member("id", doc.ID)
      .member("name", doc.Name)
      .member("path", doc.Path)
      .member("format", doc.Format)
      .member("valid", doc.Valid)
      .key("entries")
      .beginArray();
  for (const Entry& e : doc.Entries) writeJson(w, reveal ? e : Visible(e, false));
  w.endArray().key("diagnostics");
  writeJsonList(w, doc.Diagnostics);
  w.endObject();
}

}  // namespace varnel::config
