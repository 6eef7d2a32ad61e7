/*
 * Writes a Report as one JSON object straight into a ReportSink's buffer: an optional baseline,
 * the header fields, the prepared files with their entries and diagnostics, then the differences.
 * The writer passes the buffer to sink.flush() each time it reaches a piece's size, so the buffer
 * holds about one piece at a time. Once the sink is full, entry, file and difference output stops.
 */
#include "outputs/report_formats.h"
#include "wire/document_json.h"
#include "wire/view_json.h"

namespace varnel::config {

namespace {

void writeTexts(JsonWriter& w, const std::vector<std::string>& texts) {
  w.beginArray();
  for (const std::string& text : texts) w.value(text);
  w.endArray();
}

// The document object with "id" and "path" present but empty: a report never
// carries either.
void writeFile(JsonWriter& w, const PreparedFile& file, const ReportSink& sink) {
  w.beginObject()
      .member("id", "")
      .member("name", file.Name())
      .member("path", "")
      .member("format", file.Format())
      .member("valid", file.Valid())
      .key("entries")
      .beginArray();
  // Entries stop once the sink is full, but the diagnostics that follow are still written.
  for (std::size_t i = 0; i < file.entryCount() && !sink.full(); ++i) writeJson(w, file.entry(i));
  w.endArray().key("diagnostics");
  writeJsonList(w, file.Diagnostics());
  w.endObject();
}

void writeFinding(JsonWriter& w, const Finding& f) {
  w.beginObject().member("key", f.Key).key("status");
  writeTexts(w, f.Status);
  w.key("missingIn");
  writeTexts(w, f.MissingIn);
  w.endObject();
}

}  // namespace

void writeReportJson(const Report& report, ReportSink& sink) {
  JsonWriter w(sink.buffer());
  // The callback flushes the sink's buffer, which the writer appends to, rather than using the
  // string it is passed.
  w.streamTo([&](std::string&) { sink.flush(); }, ReportSink::pieceSize);
  w.beginObject();
  if (report.Baseline) {
    w.key("baseline");
    writeJson(w, *report.Baseline);
  }
  w.member("product", report.Product)
      .member("generated", report.Generated)
      .member("includesValues", report.IncludesValues)
      .member("notice", report.Notice)
      .key("files")
      .beginArray();
  for (const PreparedFile& file : report.Files) {
    if (sink.full()) return;
    writeFile(w, file, sink);
  }
  w.endArray().key("differences").beginArray();
  // Each finding is written as it comes, and the callback returns false once the sink is full.
  report.Differences([&](Finding&& f) {
    writeFinding(w, f);
    return !sink.full();
  });
  w.endArray().endObject();
}

}  // namespace varnel::config
