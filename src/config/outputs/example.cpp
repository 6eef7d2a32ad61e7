/*
 * Writes an example .env file from a parsed .env document. Each key appears once, at the place of
 * its first line, with its value only where keepSafe allows it and safeExample accepts the pair.
 * Blank and comment lines become empty lines. Example collects the whole text, while ExampleTo
 * hands it to a drain as it grows; both refuse any document that is not a valid env file.
 */
#include "outputs/example.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/text.h"
#include "outputs/report.h"

namespace varnel::config {

namespace {

bool isPort(std::string_view value) {
  // Only the shape is checked: one to five ASCII digits.
  return !value.empty() && value.size() <= 5 &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), value) != words.end();
}

// The value written for a key: empty unless it may be kept.
std::string_view keptValue(const EnvLine& line, const Entry* entry, bool keepSafe) {
  // Secret entries, and keys with no entry at all, get an empty value whatever safeExample says.
  if (!keepSafe || entry == nullptr || entry->Secret) return {};
  return safeExample(line.Key, entry->Value) ? std::string_view(entry->Value) : std::string_view();
}

}  // namespace

bool safeExample(std::string_view key, std::string_view value) {
  const std::string upper = toUpperFull(key);
  if (isOneOf(upper, {"PORT", "HTTP_PORT", "HTTPS_PORT"})) return isPort(value);
  // Values must match exactly and in lower case, so "True" is written as empty; any key not listed
  // here returns false.
  if (isOneOf(upper, {"DEBUG", "ENABLED"})) return isOneOf(value, {"true", "false"});
  if (isOneOf(upper, {"NODE_ENV", "ENVIRONMENT"})) return isOneOf(value, {"development", "production", "test"});
  return false;
}

namespace {

// The lines of the example, into `sink`.
void writeExample(const Document& doc, bool keepSafe, ReportSink& sink) {
  if (doc.Format != "env" || !doc.Valid) throw OutputRefused(std::string(outputRefusal::exampleSource));
  // The last entry of a key is the one comparisons use.
  std::unordered_map<std::string_view, const Entry*> entries;
  for (const Entry& e : doc.Entries) entries[e.Key] = &e;

  std::string& out = sink.buffer();
  out += exampleText::header;
  std::unordered_set<std::string_view> written;
  for (const EnvLine& line : doc.EnvLines) {
    if (line.Key.empty()) {
      for (std::int32_t i = 0; i < line.Count; ++i) {
        // Each comment line becomes the commentOmitted text, so the comment's own words are not
        // copied.
        if (line.Comment) out += exampleText::commentOmitted;
        out += '\n';
        sink.flushIfFull();
      }
      continue;
    }
    // A repeated key is written once, at its first line, though its value comes from the key's
    // last entry.
    if (!written.insert(line.Key).second) continue;
    const auto found = entries.find(line.Key);
    out += line.Key;
    out += '=';
    out += keptValue(line, found == entries.end() ? nullptr : found->second, keepSafe);
    out += '\n';
    sink.flushIfFull();
  }
}

}  // namespace

std::string Example(const Document& doc, bool keepSafe) {
  ReportSink sink(wholeReport);
  writeExample(doc, keepSafe, sink);
  return sink.finish();
}

void ExampleTo(const Document& doc, bool keepSafe, const OutputDrain& drain) {
  ReportSink sink(drain);
  writeExample(doc, keepSafe, sink);
  sink.close();
}

}  // namespace varnel::config
