#include "views/inspect.h"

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

}  // namespace

DocumentView Inspect(const Document& doc, const Query& query) {
  std::shared_ptr<const ViewIndex> scratch;
  const ViewIndex& ix = viewIndexOf(doc, scratch);
  const NormalQuery q = normalize(query, defaultSize::inspect);

  DocumentView view;
  view.Summary = summaryOf(doc, ix);
  view.Diagnostics = doc.Diagnostics;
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
