/*
 * Implements how a Document is built and copied. Add and SetValue store texts in the document's
 * own TextStore and derive the Empty and Secret marks. Issue records findings and clears Valid on
 * an error, and AddEnvLine folds runs of blank or comment lines. The copy constructor re-points
 * every view at the new document's store, and Summary counts the finished lists.
 */
#include "model/document.h"

#include <algorithm>

#include "model/limits.h"
#include "model/read_error.h"
#include "model/secrets.h"
#include "model/text.h"

namespace varnel::config {

namespace {

bool isContainer(ValueType type) { return type == ValueType::object || type == ValueType::array; }

bool countsAsEmpty(ValueType type, std::string_view value) {
  if (type == ValueType::null) return true;
  if (type == ValueType::string) return isBlank(value);
  // A container's value is its item count, so "0 items" marks an empty object or array.
  if (isContainer(type)) return value == "0 items";
  return false;
}

}  // namespace

std::string_view Diagnostic::Reference() const {
  const bool names = Code == config::Code::unresolvedReference || Code == config::Code::cyclicReference;
  return names ? Argument : std::string_view();
}

Document::Document(const Document& other)
    : SourceBytes(other.SourceBytes),
      Name(other.Name),
      Path(other.Path),
      Format(other.Format),
      Valid(other.Valid),
      Entries(other.Entries),
      Diagnostics(other.Diagnostics),
      EnvLines(other.EnvLines) {
  // The member-wise copies above still view the other document's storage; each text is copied into
  // this document's own store so the copy does not depend on the original.
  for (Entry& e : Entries) {
    e.Key = texts_.copy(e.Key);
    e.Value = texts_.copy(e.Value);
  }
  for (Diagnostic& d : Diagnostics) {
    d.Key = texts_.copy(d.Key);
    d.Argument = texts_.copy(d.Argument);
  }
  for (EnvLine& line : EnvLines) line.Key = texts_.copy(line.Key);
}

Document& Document::operator=(const Document& other) {
  // Builds a full copy with its own texts, then moves it in; the check skips that work on
  // self-assignment.
  if (this != &other) *this = Document(other);
  return *this;
}

void Document::Add(std::string_view key, ValueType type, std::string_view value, std::int64_t depth,
                   KeyPlace place) {
  // Checked before anything is stored, so a full document is left unchanged by the throw.
  if (Entries.size() >= limits::entries) {
    throw ReadError(ReadFailure::limit,
                    "configuration exceeds " + std::to_string(limits::entries) + " normalized entries");
  }
  // Room for as many entries as a file of this size can plausibly hold, at
  // once: growing by doubling would copy the list and fault in fresh pages
  // each time. Pages never filled are never touched.
  if (Entries.capacity() == 0) {
    // One entry per 16 source bytes, kept between 16 and the entry limit: a 1 MiB file reserves
    // 65,536 entries, a 100-byte file 16.
    Entries.reserve(std::size_t(std::clamp<std::int64_t>(SourceBytes / 16, 16, std::int64_t(limits::entries))));
  }
  Entry entry;
  entry.Key = texts_.copy(key);
  entry.Value = texts_.copy(value);
  entry.Type = type;
  entry.Depth = std::int32_t(depth);
  entry.Empty = countsAsEmpty(type, value);
  // Containers are never marked secret, whatever their key, since their value is only an item
  // count.
  entry.Secret = !isContainer(type) && PossibleSecret(key, value);
  entry.Line = place.Line;
  entry.Column = place.Column;
  Entries.push_back(entry);
}

void Document::SetValue(Entry& entry, std::string_view value) {
  // The marks follow the new value: a string set to blank text becomes Empty and may stop being
  // Secret.
  entry.Value = texts_.copy(value);
  entry.Empty = countsAsEmpty(entry.Type, entry.Value);
  entry.Secret = !isContainer(entry.Type) && PossibleSecret(entry.Key, entry.Value);
}

void Document::Issue(config::Severity severity, config::Code code, std::string_view key, std::int64_t line,
                     config::Message message, std::string_view argument) {
  Diagnostics.push_back(Diagnostic{severity, code, message, texts_.keep(key), line, texts_.keep(argument)});
  if (severity == Severity::error) Valid = false;
}

void Document::AddEnvLine(std::string_view key, std::int64_t line, bool comment) {
  if (key.empty() && !EnvLines.empty()) {
    EnvLine& last = EnvLines.back();
    if (last.Key.empty() && last.Comment == comment && last.Line + last.Count == line) {
      ++last.Count;
      return;
    }
  }
  // An assignment is never marked a comment, whatever `comment` says.
  EnvLines.push_back(EnvLine{texts_.keep(key), std::int32_t(line), 1, !key.empty() ? false : comment});
}

Entry Visible(const Entry& entry, bool reveal) {
  Entry copy = entry;
  if (!reveal && !isContainer(entry.Type) && !entry.Empty) copy.Value = maskText;
  return copy;
}

config::Summary Document::Summary(std::string id) const {
  // The error, warning, empty and secret counts start at 0 and are summed below; each bool adds 0
  // or 1.
  config::Summary s{std::move(id), Name, Path, Format, Valid, std::int64_t(Entries.size()), 0, 0, 0, 0, FailureOf(*this)};
  for (const Diagnostic& d : Diagnostics) {
    if (d.Severity == Severity::error) ++s.Errors;
    if (d.Severity == Severity::warning) ++s.Warnings;
  }
  for (const Entry& e : Entries) {
    s.Empty += e.Empty;
    s.Secrets += e.Secret;
  }
  return s;
}

}  // namespace varnel::config
