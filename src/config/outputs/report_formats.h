// The three report formats, one file each: report_text.cpp,
// report_json.cpp, report_html.cpp. Each writes a whole Report into a sink,
// stopping early once the sink is full; none of them fails.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "outputs/report.h"
#include "outputs/report_sink.h"

namespace varnel::config {

struct CountLabel {
  std::string_view label;  // "Missing baseline keys", "Present", ...
  std::int64_t count;
};

// The counters of a baseline report in the order both text formats show them.
std::array<CountLabel, 6> countLabels(const BaselineCounts& counts);

// Plain text, line by line; every inserted text shows its control characters
// as escapes (escapeControls, config/text.h), so no name, key or value breaks
// its line.
void writeReportText(const Report& report, ReportSink& sink);

// One JSON object through the shared writer: two-space indentation, keys in
// the record's order, no line feed after the closing brace.
void writeReportJson(const Report& report, ReportSink& sink);

// One HTML document with its own content-security policy and inline style;
// every inserted text is escaped for HTML text.
void writeReportHtml(const Report& report, ReportSink& sink);

}  // namespace varnel::config
