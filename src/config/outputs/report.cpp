/*
 * Builds the record behind every report format and hands it to a writer. The differences are not
 * stored: buildReport puts a FindingWalk closure in the record. For a multi-file report, the
 * closure merges the keys of all valid documents through KeyMerge and turns each group of
 * occurrences into a Finding; for a baseline report, it turns each row of the pair into one.
 * Export and ExportTo build the record and pick the writer before any sink exists, so refusals
 * come before any output; then the writer fills a ReportSink.
 */
#include "outputs/report.h"

#include <memory>

#include "model/messages.h"
#include "model/value_text.h"
#include "outputs/report_formats.h"
#include "views/baseline.h"
#include "views/compare.h"
#include "views/key_merge.h"
#include "views/view_index.h"

namespace varnel::config {

namespace {

constexpr std::string_view moreFiles = "and %d more files; inspect their entries below";

using Take = std::function<bool(Finding&&)>;

// The labels of the copies absent from `group` (which lists occurrences in
// copy order), at most missingLabelLimit of them, then the summary text.
std::vector<std::string> missingIn(const std::vector<LabelledDocument>& copies, const std::vector<Occurrence>& group) {
  std::vector<std::string> labels;
  auto present = group.begin();
  // group lists occurrences in copy order, so one cursor is enough: a copy is missing when the
  // cursor does not point at it.
  for (std::uint32_t c = 0; c < copies.size() && labels.size() < missingLabelLimit; ++c) {
    if (present != group.end() && present->source == c)
      ++present;
    else
      labels.push_back(copies[c].label);
  }
  // With 25 copies and the key in 3 of them, 22 are missing: 20 labels are listed, then the text
  // for 2 more.
  const std::size_t missing = copies.size() - group.size();
  if (missing > missingLabelLimit) {
    labels.push_back(fillMessage(moreFiles, std::to_string(missing - missingLabelLimit)));
  }
  return labels;
}

std::optional<Finding> findingOf(const std::vector<LabelledDocument>& copies, const std::vector<Occurrence>& group) {
  auto entryOf = [&](Occurrence o) -> const Entry& { return copies[o.source].document->Entries[o.entry]; };
  const Entry& reference = entryOf(group.front());
  bool different = false, mismatch = false, empty = false, secret = false;
  for (const Occurrence& o : group) {
    const Entry& e = entryOf(o);
    // Every copy is compared with the first one having the key, not with each other; empty and
    // secret count wherever they appear.
    if (&e != &reference) {
      different = different || differentValues(reference, e);
      mismatch = mismatch || e.Type != reference.Type;
    }
    empty = empty || e.Empty;
    secret = secret || e.Secret;
  }
  const bool missing = group.size() < copies.size();
  // A key that is present in every copy, equal and of one type everywhere, and neither empty nor
  // secret, gives no finding.
  if (!missing && !different && !mismatch && !empty && !secret) return std::nullopt;

  Finding f;
  f.Key = reference.Key;
  if (missing) f.Status.emplace_back(status::missing);
  if (different) f.Status.emplace_back(status::different);
  if (mismatch) f.Status.emplace_back(status::typeMismatch);
  if (empty) f.Status.emplace_back(status::empty);
  if (secret) f.Status.emplace_back(status::possibleSecrets);
  if (missing) f.MissingIn = missingIn(copies, group);
  return f;
}

void walkDifferences(const std::vector<LabelledDocument>& copies, const Take& take) {
  std::vector<const ViewIndex*> indexes;
  indexes.reserve(copies.size());
  for (const LabelledDocument& copy : copies) indexes.push_back(copy.index);
  KeyMerge merge(std::move(indexes));
  std::vector<Occurrence> group;
  while (merge.next(group)) {
    std::optional<Finding> f = findingOf(copies, group);
    // When take returns false the merge stops, and the remaining keys are never grouped.
    if (f && !take(std::move(*f))) return;
  }
}

// "File %d: %s" for each valid document, numbered by its place among all.
std::vector<LabelledDocument> numbered(const std::vector<IndexedDocument>& documents) {
  std::vector<LabelledDocument> copies;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const Document& doc = documents[i].doc;
    if (!doc.Valid) continue;
    // The numbers count invalid documents too: for a valid a, an invalid b and a valid c, the
    // labels are "File 1: a" and "File 3: c".
    copies.push_back({"File " + std::to_string(i + 1) + ": " + doc.Name, &doc, &documents[i].index});
  }
  return copies;
}

FindingWalk multiFileFindings(const std::vector<IndexedDocument>& documents) {
  auto copies = std::make_shared<const std::vector<LabelledDocument>>(numbered(documents));
  // With fewer than two valid documents there is nothing to compare, and the walk yields no
  // finding.
  if (copies->size() < 2) return [](const Take&) {};
  // The shared_ptr lets copies of the walk share one list; that list points into `documents`,
  // which must outlive it.
  return [copies](const Take& take) { walkDifferences(*copies, take); };
}

// One finding per row of the pair, every row included, naming the actual
// file where it lacks the key.
FindingWalk baselineFindings(const IndexedDocument& actual, const IndexedDocument& baseline) {
  return [actual, baseline](const Take& take) {
    const NormalQuery everyRow = wholeListing(Query{});
    Pager pager(everyRow);
    bool going = true;
    baselineRowsMatching(actual, baseline, everyRow, pager, [&](Row&& row) {
      // The row callback cannot stop baselineRowsMatching, so once take returns false the
      // remaining rows are only skipped.
      if (!going) return;
      Finding f{std::move(row.Key), std::move(row.Status), {}};
      // The first cell is the actual file's, so a key missing there names the actual file.
      if (!row.Cells.front().Present) f.MissingIn.push_back(actual.doc.Name);
      going = take(std::move(f));
    });
  };
}

using Writer = void (*)(const Report&, ReportSink&);

Writer writerFor(std::string_view format) {
  if (format == "txt") return writeReportText;
  if (format == "html") return writeReportHtml;
  if (format == "json") return writeReportJson;
  // Names must match exactly, so "HTML" or "Txt" is refused.
  throw OutputRefused(std::string(outputRefusal::reportFormat));
}

}  // namespace

std::array<CountLabel, 6> countLabels(const BaselineCounts& c) {
  return {{{"Missing baseline keys", c.Missing},
           {"Present", c.Present},
           {"Extra", c.Extra},
           {"Empty actual", c.Empty},
           {"Unresolved references", c.Unresolved},
           {"Cycles", c.Cycles}}};
}

std::vector<Finding> reportDifferences(const std::vector<LabelledDocument>& copies) {
  std::vector<Finding> out;
  walkDifferences(copies, [&](Finding&& f) {
    out.push_back(std::move(f));
    return true;
  });
  return out;
}

Report buildReport(const std::vector<IndexedDocument>& documents, bool includeValues,
                   const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated) {
  Report r;
  r.Product = reportText::product;
  // No nanoseconds are given, so the text has no fraction, for example "2024-05-01T12:00:00Z".
  r.Generated = formatInstant(Instant{generated.time_since_epoch().count(), 0});
  r.IncludesValues = includeValues;
  r.Notice = reportText::notice;
  if (baseline.empty()) {
    r.Differences = multiFileFindings(documents);
  } else {
    // This check runs before Files is filled, so a refused pair builds nothing.
    if (baseline.size() != 2) throw OutputRefused(std::string(outputRefusal::choosePair));
    if (const auto refusal = validateBaseline(&baseline[0], &baseline[1])) throw OutputRefused(std::string(*refusal));
    const IndexedDocument& actual = baseline[0];
    const IndexedDocument& template_ = baseline[1];
    r.Baseline = BaselineInfo{actual.doc.Name, template_.doc.Name, baselineInfo(actual, template_).Counts};
    r.Notice += reportText::baselineNotice;
    r.Differences = baselineFindings(actual, template_);
  }
  r.Files.reserve(documents.size());
  for (const IndexedDocument& d : documents) r.Files.emplace_back(d.doc, includeValues);
  return r;
}

std::string Export(const std::vector<IndexedDocument>& documents, std::string_view format, bool includeValues,
                   const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated,
                   std::size_t keepAtMost) {
  const Report report = buildReport(documents, includeValues, baseline, generated);
  const Writer write = writerFor(format);
  ReportSink sink(keepAtMost);
  write(report, sink);
  return sink.finish();
}

void ExportTo(const std::vector<IndexedDocument>& documents, std::string_view format, bool includeValues,
              const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated,
              const OutputDrain& drain) {
  const Report report = buildReport(documents, includeValues, baseline, generated);
  const Writer write = writerFor(format);
  // If drain throws during write, the exception leaves here and close is not reached.
  ReportSink sink(drain);
  write(report, sink);
  sink.close();
}

}  // namespace varnel::config
