/*
 * Writes entries, diagnostics, summaries and whole documents through a JsonWriter. On a compact
 * writer an entry is written as one raw block; otherwise it goes member by member, with the same
 * keys in the same order either way.
 */
#include "wire/document_json.h"

#include <charconv>
#include <cstring>

#include "model/text.h"

namespace varnel::config {

namespace {

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The compact form of an entry in one go: the writer's calls cost more than
// the bytes of its fixed member names.
bool writeCompact(JsonWriter& w, const Entry& e, bool withLine) {
  // 128 bytes are reserved for the fixed text, the flags and the numbers, and each key and value
  // byte may escape to maxJsonEscape bytes.
  const std::size_t most = 128 + (e.Key.size() + e.Value.size()) * maxJsonEscape;
  char* at = w.beginRaw(most);
  // Null when that bound does not fit the writer's buffer; writeJson then writes member by member.
  if (at == nullptr) return false;
  at = escapeJson(put(at, "{\"key\":\""), e.Key);
  at = put(put(put(at, "\",\"type\":\""), Word(e.Type)), "\",\"value\":\"");
  // The mask, the value of most entries, is plain text with nothing to escape.
  at = e.Value.data() == maskText.data() ? put(at, maskText) : escapeJson(at, e.Value);
  at = put(put(at, "\",\"secret\":"), e.Secret ? "true" : "false");
  at = put(put(at, ",\"empty\":"), e.Empty ? "true" : "false");
  at = put(at, ",\"depth\":");
  // to_chars returns the end of the digits, which is where the next text goes.
  at = std::to_chars(at, at + 24, e.Depth).ptr;
  if (withLine) {
    at = put(at, ",\"line\":");
    at = std::to_chars(at, at + 24, e.Line).ptr;
  }
  *at++ = '}';
  w.endRaw(at);
  return true;
}

}  // namespace

void writeJson(JsonWriter& w, const Entry& e, bool withLine) {
  // Indented writers skip the raw form so that each member gets its own line.
  if (!w.indented() && writeCompact(w, e, withLine)) return;
  w.beginObject()
      .member("key", e.Key)
      .member("type", Word(e.Type))
      .member("value", e.Value)
      .member("secret", e.Secret)
      .member("empty", e.Empty)
      .member("depth", std::int64_t(e.Depth));
  if (withLine) w.member("line", std::int64_t(e.Line));
  w.endObject();
}

void writeJson(JsonWriter& w, const Diagnostic& d) {
  w.beginObject()
      .member("severity", Word(d.Severity))
      .member("code", Word(d.Code))
      .member("key", d.Key)
      .member("line", d.Line)
      .key("message");
  const MessageText text = Text(d.Message);
  // A message that takes an argument is written as head, argument and tail, escaped into one
  // string.
  if (text.takesArgument)
    w.value({text.head, d.Argument, text.tail});
  else
    w.value(text.head);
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
      .member("failure", Word(s.Failure))
      .endObject();
}

void writeJson(JsonWriter& w, std::string_view id, const Document& doc, bool reveal) {
  w.beginObject()
      .member("id", id)
      .member("name", doc.Name)
      .member("path", doc.Path)
      .member("format", doc.Format)
      .member("valid", doc.Valid)
      .key("entries")
      .beginArray();
  // Each entry carries its line; without reveal, the values pass through Visible(e, false).
  for (const Entry& e : doc.Entries) writeJson(w, reveal ? e : Visible(e, false), true);
  w.endArray().key("diagnostics");
  writeJsonList(w, doc.Diagnostics);
  w.endObject();
}

}  // namespace varnel::config
