#include "model/document.h"

#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/secrets.h"
#include "model/text.h"

namespace varnel::config {

namespace {

bool isContainer(std::string_view type) { return type == "object" || type == "array"; }

bool countsAsEmpty(std::string_view type, std::string_view value) {
  if (type == "null") return true;
  if (type == "string") return isBlank(value);
  if (isContainer(type)) return value == "0 items";
  return false;
}

}  // namespace

void Document::Add(std::string key, std::string type, std::string value, std::int64_t depth) {
  if (Entries.size() >= limits::entries) {
    throw ReadError("configuration exceeds " + std::to_string(limits::entries) + " normalized entries");
  }
  Entry entry;
  entry.Empty = countsAsEmpty(type, value);
  entry.Secret = !isContainer(type) && PossibleSecret(key, value);
  entry.Key = std::move(key);
  entry.Type = std::move(type);
  entry.Value = std::move(value);
  entry.Depth = depth;
  Entries.push_back(std::move(entry));
}

void Document::Issue(std::string_view severity, std::string_view code, std::string key, std::int64_t line,
                     std::string message) {
  Diagnostics.push_back(
      Diagnostic{std::string(severity), std::string(code), std::move(key), line, std::move(message), {}});
  if (severity == severity::error) Valid = false;
}

Entry Visible(const Entry& entry, bool reveal) {
  Entry copy = entry;
  if (!reveal && !isContainer(entry.Type) && !entry.Empty) copy.Value = std::string(maskText);
  return copy;
}

config::Summary Document::Summary() const {
  config::Summary s{ID, Name, Path, Format, Valid, std::int64_t(Entries.size()), 0, 0, 0, 0};
  for (const Diagnostic& d : Diagnostics) {
    if (d.Severity == severity::error) ++s.Errors;
    if (d.Severity == severity::warning) ++s.Warnings;
  }
  for (const Entry& e : Entries) {
    s.Empty += e.Empty;
    s.Secrets += e.Secret;
  }
  return s;
}

}  // namespace varnel::config
