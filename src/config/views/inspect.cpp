#include "views/inspect.h"

#include <algorithm>

#include "model/messages.h"
#include "model/text.h"
#include "views/view_index.h"

namespace varnel::config {

namespace {

using Keeps = bool (*)(const Entry& entry, std::uint8_t marks);

// The test a filter applies to an entry, given the marks of the diagnostics
// that name its key.
Keeps keepsFor(std::string_view name) {
  if (name == filter::errors) return [](const Entry&, std::uint8_t m) { return (m & keyMark::error) != 0; };
  if (name == filter::warnings) return [](const Entry&, std::uint8_t m) { return (m & keyMark::warning) != 0; };
  if (name == filter::references) return [](const Entry&, std::uint8_t m) { return (m & keyMark::references) != 0; };
  if (name == filter::empty) return [](const Entry& e, std::uint8_t) { return e.Empty; };
  if (name == filter::possibleSecrets) return [](const Entry& e, std::uint8_t) { return e.Secret; };
  return [](const Entry&, std::uint8_t) { return true; };
}

bool diagnosticPasses(std::string_view filterName, const Diagnostic& d) {
  if (filterName == filter::errors) return d.Severity == Severity::error;
  if (filterName == filter::warnings) return d.Severity == Severity::warning;
  if (filterName == filter::empty) return d.Code == Code::empty;
  if (filterName == filter::possibleSecrets) return d.Code == Code::secret;
  if (filterName == filter::references) return d.Code == Code::unresolvedReference || d.Code == Code::cyclicReference;
  return true;
}

// Whether `text`, lower-cased, holds the lower-cased `needle`. Keys and
// messages are nearly always ASCII, which is compared in place: a search
// runs over every diagnostic of the file on each keystroke's render.
bool holdsLowered(std::string_view text, std::string_view needle) {
  if (skipAscii(text, 0) != text.size()) return toLowerSimple(text).find(needle) != std::string::npos;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
  const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                 [&](char a, char b) { return lower(a) == b; });
  return found != text.end();
}

bool diagnosticFound(const NormalQuery& q, const Diagnostic& d) {
  if (q.search.empty()) return true;
  if (holdsLowered(d.Key, q.search)) return true;
  // Most sentences are fixed texts, searched where they stand; only one
  // that names something is put together.
  const MessageText text = Text(d.Message);
  return text.takesArgument ? holdsLowered(d.Sentence(), q.search) : holdsLowered(text.head, q.search);
}

void listDiagnostics(const Document& doc, const NormalQuery& q, DocumentView& view) {
  for (const Diagnostic& d : doc.Diagnostics) {
    if (!diagnosticPasses(q.filter, d) || !diagnosticFound(q, d)) continue;
    if (view.Diagnostics.size() < diagnosticsListed) view.Diagnostics.push_back(d);
    ++view.DiagnosticsTotal;
  }
}

}  // namespace

DocumentView Inspect(const IndexedDocument& indexed, const Query& query) {
  const Document& doc = indexed.doc;
  const ViewIndex& ix = indexed.index;
  const NormalQuery q = normalize(query, defaultSize::inspect);

  DocumentView view;
  view.Summary = summaryOf(indexed);
  listDiagnostics(doc, q, view);
  view.Page = q.page;
  const Keeps keeps = keepsFor(q.filter);
  Pager pager(q);
  for (std::size_t i = 0; i < doc.Entries.size(); ++i) {
    const Entry& entry = doc.Entries[i];
    if (!keeps(entry, ix.marks[i]) || !q.searchMatches(ix.loweredKey(i))) continue;
    if (pager.take()) view.Entries.push_back(Visible(entry, q.reveal));
  }
  view.Total = pager.total();
  view.Pages = pager.pages();
  return view;
}

}  // namespace varnel::config
