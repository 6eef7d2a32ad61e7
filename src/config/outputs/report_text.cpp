/*
 * Writes a Report as plain text into a ReportSink: a header with the optional baseline counts, one
 * line per finding, then each file's diagnostics and entries. Every inserted text passes through
 * put. After each finding, diagnostic or entry, the buffer is flushed once it holds a piece, so
 * output stops early when a preview sink fills.
 */
#include <string>

#include "model/text.h"
#include "outputs/report_formats.h"

namespace varnel::config {

namespace {

// Every text the report inserts goes through here, so that none can break
// its line or reach a terminal raw.
void put(std::string& out, std::string_view text) { appendEscapedControls(out, text); }

void putJoined(std::string& out, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    put(out, texts[i]);
  }
}

const char* word(bool flag) { return flag ? "true" : "false"; }

void writeHeader(const Report& r, std::string& out) {
  put(out, r.Product);
  out += " report\n";
  put(out, r.Generated);
  out += '\n';
  put(out, r.Notice);
  out += "\nValues included: ";
  out += word(r.IncludesValues);
  out += "\n\nCOMPARISON\n";
  if (!r.Baseline) return;
  const BaselineInfo& b = *r.Baseline;
  out += "Actual: ";
  put(out, b.Actual);
  out += " | Baseline: ";
  put(out, b.Template);
  // The first count goes on a new line and the rest follow " | ", so labels a and b with counts 2
  // and 3 give "a: 2 | b: 3" on its own line.
  const char* separator = "\n";
  for (const CountLabel& c : countLabels(b.Counts)) {
    out += separator;
    out += c.label;
    out += ": " + std::to_string(c.count);
    separator = " | ";
  }
  out += '\n';
}

void writeFinding(const Finding& f, std::string& out) {
  put(out, f.Key);
  out += " | ";
  putJoined(out, f.Status);
  out += " | Missing in: ";
  putJoined(out, f.MissingIn);
  out += '\n';
}

void writeFile(const PreparedFile& file, ReportSink& sink) {
  std::string& out = sink.buffer();
  out += "FILE: ";
  put(out, file.Name());
  out += " (";
  put(out, file.Format());
  out += ") | Valid: ";
  out += word(file.Valid());
  out += '\n';
  // Every diagnostic is written whatever the sink holds; only the entry loop stops when the sink
  // is full.
  for (const Diagnostic& d : file.Diagnostics()) {
    put(out, toUpperFull(Word(d.Severity)));
    out += " | ";
    put(out, d.Key);
    out += " | line " + std::to_string(d.Line) + " | ";
    put(out, d.Sentence());
    out += '\n';
    sink.flushIfFull();
  }
  for (std::size_t i = 0; i < file.entryCount() && !sink.full(); ++i) {
    const Entry e = file.entry(i);
    put(out, e.Key);
    out += " [";
    put(out, Word(e.Type));
    out += "] = ";
    put(out, e.Value);
    out += '\n';
    sink.flushIfFull();
  }
  out += '\n';
}

}  // namespace

void writeReportText(const Report& report, ReportSink& sink) {
  writeHeader(report, sink.buffer());
  report.Differences([&](Finding&& f) {
    writeFinding(f, sink.buffer());
    sink.flushIfFull();
    return !sink.full();
  });
  // Bytes left in the buffer at the end are not flushed here; they wait for the sink's finish() or
  // close().
  sink.buffer() += '\n';
  for (const PreparedFile& file : report.Files) {
    if (sink.full()) return;
    writeFile(file, sink);
  }
}

}  // namespace varnel::config
