#include <string>

#include "model/text.h"
#include "outputs/report_formats.h"

namespace varnel::config {

namespace {

void appendJoined(std::string& out, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += texts[i];
  }
}

const char* word(bool flag) { return flag ? "true" : "false"; }

void writeHeader(const Report& r, std::string& out) {
  out += r.Product;
  out += " report\n";
  out += r.Generated;
  out += '\n';
  out += r.Notice;
  out += "\nValues included: ";
  out += word(r.IncludesValues);
  out += "\n\nCOMPARISON\n";
  if (!r.Baseline) return;
  const BaselineInfo& b = *r.Baseline;
  out += "Actual: " + b.Actual + " | Baseline: " + b.Template;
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
  out += f.Key;
  out += " | ";
  appendJoined(out, f.Status);
  out += " | Missing in: ";
  appendJoined(out, f.MissingIn);
  out += '\n';
}

void writeFile(const PreparedFile& file, ReportSink& sink) {
  std::string& out = sink.buffer();
  out += "FILE: " + file.Name() + " (" + file.Format() + ") | Valid: " + word(file.Valid()) + "\n";
  for (const Diagnostic& d : file.Diagnostics()) {
    out += toUpperFull(Word(d.Severity)) + " | " + std::string(d.Key) + " | line " + std::to_string(d.Line) + " | " +
           d.Sentence() + "\n";
    sink.flushIfFull();
  }
  for (std::size_t i = 0; i < file.entryCount() && !sink.full(); ++i) {
    const Entry e = file.entry(i);
    out += e.Key;
    out += " [";
    out += Word(e.Type);
    out += "] = ";
    out += e.Value;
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
  sink.buffer() += '\n';
  for (const PreparedFile& file : report.Files) {
    if (sink.full()) return;
    writeFile(file, sink);
  }
}

}  // namespace varnel::config
