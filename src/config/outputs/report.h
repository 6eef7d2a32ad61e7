// Reports: the loaded documents, or an actual file held against a baseline,
// as one HTML page, JSON document or plain text. A report lists the keys
// that differ between the files, then every file with its diagnostics and
// entries. Values read maskText unless the caller includes them, which it
// does only after the user's two confirmations.
//
//   std::string page = Export({dev, prod}, "html", false, {}, generatedAt);  // IndexedDocuments
//
// Export only reads the documents it is given and keeps nothing; it may run
// on any thread while others read the same documents. The bytes are written
// as they are produced and never held as a tree, so a report as large as the
// biggest saved output costs about twice its size in memory.
//
// Failures throw OutputRefused with one of the texts of outputRefusal (or a
// refusal of validateBaseline); nothing is built then.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "outputs/report_sink.h"
#include "views/comparison.h"
#include "views/view_index.h"

namespace varnel::config {

class OutputRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace outputRefusal {
inline constexpr std::string_view choosePair = "choose an actual file and a baseline";
inline constexpr std::string_view reportFormat = "choose HTML, JSON or TXT report format";
inline constexpr std::string_view exampleSource = "example generation requires a valid .env file";
}  // namespace outputRefusal

namespace reportText {
inline constexpr std::string_view product = "Varnel";
inline constexpr std::string_view notice =
    "Possible-secret detection is heuristic. Review keys, file names and diagnostics before sharing any report. "
    "Comparison excludes invalid files.";
inline constexpr std::string_view baselineNotice =
    " Baseline presence is not a declaration of requiredness. Extra keys are informational; empty template "
    "defaults do not make actual values missing.";
}  // namespace reportText

// Labels a file lacking a key; past this many, one summary text follows.
inline constexpr std::size_t missingLabelLimit = 20;

// One line of the differences table.
struct Finding {
  std::string Key;
  std::vector<std::string> Status;     // "missing", "different", "type mismatch", "empty", "possible secrets"
  std::vector<std::string> MissingIn;  // labels of the files lacking the key
  bool operator==(const Finding&) const = default;
};

// A valid document of a multi-file report with its label, "File 3: b.env"
// for the third document given.
struct LabelledDocument {
  std::string label;
  const Document* document = nullptr;
  const ViewIndex* index = nullptr;  // the document's
};

// A document as a report shows it. It cannot give out the source's ID, path
// or .env line records, and its entries come only through Visible, so
// nothing a report writer does can leak them.
class PreparedFile {
 public:
  PreparedFile(const Document& source, bool includeValues) : source_(&source), includeValues_(includeValues) {}

  const std::string& Name() const { return source_->Name; }
  const std::string& Format() const { return source_->Format; }
  bool Valid() const { return source_->Valid; }
  const std::vector<Diagnostic>& Diagnostics() const { return source_->Diagnostics; }
  std::size_t entryCount() const { return source_->Entries.size(); }
  Entry entry(std::size_t i) const { return Visible(source_->Entries[i], includeValues_); }

 private:
  const Document* source_;
  bool includeValues_;
};

// Hands every finding, in key order, to `take`, which returns false to stop
// early. Findings are worked out one at a time as they are written.
using FindingWalk = std::function<void(const std::function<bool(Finding&&)>& take)>;

// What every format is made from. It refers to the documents it was built
// from, which must outlive it.
struct Report {
  std::optional<BaselineInfo> Baseline;  // baseline reports: the two names and the counters
  std::string Product;
  std::string Generated;  // "2024-05-01T12:00:00Z"
  bool IncludesValues = false;
  std::string Notice;
  std::vector<PreparedFile> Files;  // every given document, in order
  FindingWalk Differences;
};

// The findings of a multi-file comparison of `copies` (valid documents
// only): every key that some copy lacks, whose values or types differ from
// those of the first copy having it, or that is empty or a possible secret
// somewhere. Status words come in the order of Finding::Status; MissingIn
// names at most 20 labels and then "and %d more files; inspect their
// entries below".
std::vector<Finding> reportDifferences(const std::vector<LabelledDocument>& copies);

// Builds the record of a report. `baseline` is empty, or the actual document
// and then the baseline. Throws OutputRefused with choosePair for a baseline
// list of another length, and with the refusal of validateBaseline for a
// pair it refuses.
Report buildReport(const std::vector<IndexedDocument>& documents, bool includeValues,
                   const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated);

inline constexpr std::size_t wholeReport = std::numeric_limits<std::size_t>::max();

// The report's bytes in format "html", "json" or "txt" (exactly so). With
// `keepAtMost`, only that many leading bytes are built and returned, for a
// preview. Throws as buildReport does, then with reportFormat for any other
// format name.
std::string Export(const std::vector<IndexedDocument>& documents, std::string_view format, bool includeValues,
                   const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated,
                   std::size_t keepAtMost = wholeReport);

// The same report handed to `drain` in pieces as it is written, never held
// whole. The refusals come before the first byte; what `drain` throws stops
// the writing and passes on.
void ExportTo(const std::vector<IndexedDocument>& documents, std::string_view format, bool includeValues,
              const std::vector<IndexedDocument>& baseline, std::chrono::sys_seconds generated,
              const OutputDrain& drain);

}  // namespace varnel::config
