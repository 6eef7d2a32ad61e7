/*
 * Writes a Report as one HTML page into a ReportSink. The page holds the fixed head with its
 * policy and style, the header and baseline counters, and a table fed by the report's FindingWalk.
 * After that comes one section per file with its diagnostics and entries. Texts from the documents
 * and the report go through text(). Rows are appended to the sink's buffer, with flushIfFull after
 * each one; once the sink is full the walk and the file loop stop, and the page is left without
 * its closing tags.
 */
#include <string>
#include <string_view>

#include "outputs/report_formats.h"

namespace varnel::config {

namespace {

constexpr std::string_view head =
    "<!doctype html><html lang=\"en\"><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
    "<title>Varnel report</title><style>"
    "body{font:16px system-ui;max-width:1100px;margin:40px auto;padding:20px;background:#10151e;color:#e5ecf5}"
    "table{border-collapse:collapse;width:100%;margin:24px 0}"
    "th,td{text-align:left;border:1px solid #364252;padding:10px;overflow-wrap:anywhere}"
    "code{white-space:pre-wrap}"
    "h1,h2{color:#a7e6d6}"
    "</style>";

constexpr std::string_view dot = " \u00b7 ";

// The one escaping every inserted text goes through, safe in element
// content and in quoted attribute values alike.
void text(std::string& out, std::string_view s) {
  for (const char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '+': out += "&#43;"; break;
      case '\0': out += "\uFFFD"; break;
      // Every other byte, including each byte of a multi-byte UTF-8 character, is copied as it is.
      default: out += c;
    }
  }
}

void text(std::string& out, std::int64_t n) { out += std::to_string(n); }

const char* word(bool flag) { return flag ? "true" : "false"; }

void paragraph(std::string& out, std::string_view s) {
  out += "<p>";
  text(out, s);
  out += "</p>";
}

void writeCounts(std::string& out, const BaselineInfo& b) {
  out += "<h2>Baseline comparison</h2><p>Actual: ";
  text(out, b.Actual);
  out += dot;
  out += "Baseline: ";
  text(out, b.Template);
  // The first separator closes the paragraph of names and opens the one of counters; the rest are
  // dots, as in "Missing baseline keys: 3 · Present: 10".
  const char* separator = "</p><p>";
  for (const CountLabel& c : countLabels(b.Counts)) {
    out += separator;
    out += c.label;
    out += ": ";
    text(out, c.count);
    separator = " \u00b7 ";
  }
  out += "</p>";
}

void writeHeader(const Report& r, std::string& out) {
  out += head;
  out += "<h1>";
  text(out, r.Product);
  out += " report</h1>";
  paragraph(out, r.Generated);
  paragraph(out, r.Notice);
  out += "<p>Values included: ";
  out += word(r.IncludesValues);
  out += "</p>";
  if (r.Baseline)
    writeCounts(out, *r.Baseline);
  else
    out += "<h2>Comparison</h2>";
}

// Each text followed by the separator, the last one too.
// The texts with a dot between each two, none after the last.
void dotted(std::string& out, const std::vector<std::string>& texts) {
  // It starts empty, so nothing comes before the first text: {"missing", "empty"} gives "missing ·
  // empty".
  std::string_view separator;
  for (const std::string& t : texts) {
    out += separator;
    text(out, t);
    separator = dot;
  }
}

void writeFinding(std::string& out, const Finding& f) {
  out += "<tr><td><code>";
  text(out, f.Key);
  out += "</code></td><td>";
  dotted(out, f.Status);
  out += "</td><td>";
  dotted(out, f.MissingIn);
  out += "</td></tr>";
}

void writeDiagnostic(std::string& out, const Diagnostic& d) {
  out += "<li>";
  text(out, Word(d.Severity));
  out += dot;
  text(out, d.Key);
  out += " \u00b7 line ";
  text(out, d.Line);
  out += dot;
  text(out, d.Sentence());
  out += "</li>";
}

void writeEntry(std::string& out, const Entry& e) {
  out += "<tr><td><code>";
  text(out, e.Key);
  out += "</code></td><td>";
  text(out, Word(e.Type));
  out += "</td><td><code>";
  text(out, e.Value);
  out += "</code>";
  if (e.Secret) out += " \u00b7 Possible secret";
  out += "</td></tr>";
}

void writeFile(const PreparedFile& file, ReportSink& sink) {
  std::string& out = sink.buffer();
  out += "<h2>";
  text(out, file.Name());
  out += " (";
  text(out, file.Format());
  out += ")</h2><p>Syntax valid: ";
  out += word(file.Valid());
  out += "</p><ul>";
  for (const Diagnostic& d : file.Diagnostics()) {
    writeDiagnostic(out, d);
    sink.flushIfFull();
  }
  out += "</ul><table><tr><th>Key</th><th>Type</th><th>Value</th></tr>";
  // Unlike the diagnostics loop, this one checks full() before each entry and adds no more rows
  // once the sink is full.
  for (std::size_t i = 0; i < file.entryCount() && !sink.full(); ++i) {
    // entry(i) goes through Visible, so the value shown is masked unless the report includes
    // values.
    writeEntry(out, file.entry(i));
    sink.flushIfFull();
  }
  out += "</table>";
}

}  // namespace

void writeReportHtml(const Report& report, ReportSink& sink) {
  writeHeader(report, sink.buffer());
  sink.buffer() += "<table><tr><th>Key</th><th>Status</th><th>Missing in</th></tr>";
  report.Differences([&](Finding&& f) {
    writeFinding(sink.buffer(), f);
    sink.flushIfFull();
    // Returning false once the sink is full ends the walk, so no further findings are worked out.
    return !sink.full();
  });
  sink.buffer() += "</table>";
  for (const PreparedFile& file : report.Files) {
    // A full sink skips the remaining files and the closing tag.
    if (sink.full()) return;
    writeFile(file, sink);
  }
  sink.buffer() += "</html>";
}

}  // namespace varnel::config
