/*
 * Turns a parsed document's diagnostics, and the rows of a baseline comparison, into Finding
 * records placed on a file, line and column. It also orders findings and shortens paths for
 * display. documentFindings builds a key-to-entry index so that a diagnostic with no line of its
 * own can take the place of the entry its key names; place() settles line and column from the two.
 * Each producer returns its own vector, and sortFindings orders whatever set the caller has
 * combined.
 */
#include "cli/findings.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <unordered_map>

namespace varnel::cli {

namespace {

using EntriesByKey = std::unordered_map<std::string_view, const config::Entry*>;

// Built once per document, so each diagnostic's key lookup is a hash probe rather than a scan.
// emplace leaves an existing key untouched, so a key that appears twice resolves to its first
// entry. The views point into doc's entries, so the map must not outlive doc.
EntriesByKey entriesByKey(const config::Document& doc) {
  EntriesByKey byKey;
  byKey.reserve(doc.Entries.size());
  for (const config::Entry& entry : doc.Entries) byKey.emplace(entry.Key, &entry);
  return byKey;
}

// The column is the entry's only when the line is the entry's too.
void place(Finding& f, std::int64_t ownLine, const config::Entry* entry) {
  // An entry whose Line is 0 or less counts as unplaced, exactly as if there were no entry.
  const bool entryKnown = entry != nullptr && entry->Line > 0;
  if (ownLine > 0) {
    f.line = ownLine;
    f.column = entryKnown && entry->Line == ownLine && entry->Column > 0 ? entry->Column : 1;
  } else if (entryKnown) {
    // With no line of its own, the finding takes the entry's place. A column of 0 becomes 1. With
    // neither known, f keeps the (1, 1) its callers construct it with.
    f.line = entry->Line;
    f.column = std::max<std::int64_t>(entry->Column, 1);
  }
}

Finding atEntry(const std::string& subject, const std::string& shown, const config::Entry& entry,
                config::Severity severity, std::string_view code, std::string message, const std::string& key) {
  // Starts at (1, 1), so an entry whose place is unknown leaves the finding at the top of the
  // file.
  Finding f{subject, shown, 1, 1, severity, std::string(code), std::move(message), key};
  place(f, 0, &entry);
  return f;
}

}  // namespace

std::vector<Finding> documentFindings(const config::Document& doc) {
  const EntriesByKey byKey = entriesByKey(doc);
  std::vector<Finding> found;
  for (const config::Diagnostic& d : doc.Diagnostics) {
    if (d.Code == config::Code::summary) continue;
    Finding f{doc.Path,     doc.Path,          1, 1, d.Severity, std::string(config::Word(d.Code)),
              d.Sentence(), std::string(d.Key)};
    // An empty key skips the lookup. A key with no entry gives nullptr to place() below.
    const auto entry = d.Key.empty() ? byKey.end() : byKey.find(d.Key);
    place(f, d.Line, entry == byKey.end() ? nullptr : entry->second);
    // Only a secret diagnostic that names a known entry carries that entry's rule; every other
    // finding keeps rule empty.
    if (d.Code == config::Code::secret && entry != byKey.end()) f.rule = std::string(config::Word(entry->second->Rule));
    found.push_back(std::move(f));
  }
  return found;
}

std::vector<Finding> baselineFindings(const std::string& actualPath, const std::string& templatePath,
                                      std::string_view actualShown, const std::vector<config::Row>& rows) {
  // Built once and copied into every missing-key finding.
  const std::string missingFrom = "Key of the template is missing from " + std::string(actualShown) + ".";
  std::vector<Finding> found;
  for (const config::Row& row : rows) {
    // Only the first status of a row decides its finding, so Status must not be empty.
    const std::string_view first = row.Status.front();
    if (first == config::status::missingBaselineKey) {
      // The subject is the actual file, but the finding points into the template: Cells[1] is the
      // template's cell, because the actual file has no entry to point at.
      found.push_back(atEntry(actualPath, templatePath, row.Cells[1].Entry, config::Severity::error,
                              findingCode::missingKey, missingFrom, row.Key));
    } else if (first == config::status::extra) {
      // Cells[0] is the actual file's own entry.
      found.push_back(atEntry(actualPath, actualPath, row.Cells[0].Entry, config::Severity::warning,
                              findingCode::extraKey, "Key is not in the template.", row.Key));
    }
  }
  return found;
}

void sortFindings(std::vector<Finding>& findings) {
  // The sort is stable, so findings equal on all five fields, for example differing only in
  // message, keep the order they were produced in.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return std::tie(a.shown, a.line, a.column, a.code, a.key) < std::tie(b.shown, b.line, b.column, b.code, b.key);
  });
}

std::string relativeInside(const std::string& path, const std::string& base) {
  const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(base);
  // An empty result means no relative path exists, and a leading ".." means the path lies outside
  // base. For example, "/r/a/.env" against "/r" gives "a/.env", but against "/r/b" it gives
  // "../a/.env", so the path is returned as given.
  if (relative.empty() || *relative.begin() == "..") return path;
  return relative.string();
}

}  // namespace varnel::cli
