// App's outputs: report and example previews for the page, and saves to new
// files. Each build reads one snapshot and holds no lock, nor do dialogs and
// writes, so a save may run beside an import and sees the files added so far.
#include <chrono>

#include "app/app.h"
#include "app/output_checks.h"
#include "model/text.h"
#include "outputs/example.h"
#include "outputs/report.h"
#include "storage/new_file.h"

namespace varnel::app {

namespace {

// The button texts double as the accepted answers compared at the question sites, so renaming one
// changes which answer is accepted.
constexpr const char* include = "Include values";
constexpr const char* cancel = "Cancel";
constexpr const char* save = "Save";

MessageRequest includeValuesQuestion() {
  return {"warning",
          "Include configuration values?",
          "This report will contain real configuration values, including possible secrets. Only export to a private "
          "destination. Continue?",
          {include, cancel},
          cancel,
          cancel};
}

MessageRequest saveQuestion() {
  return {"question",
          "Save new file?",
          "Save the previewed output to the selected destination? Existing files and source configurations cannot "
          "be overwritten.",
          {save, cancel},
          cancel,
          cancel};
}

// Whole seconds of system time, the stamp each export receives.
std::chrono::sys_seconds now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// The core's refusals reach the page as operation errors.
template <typename Build>
auto built(Build build) {
  // Only OutputRefused is turned into an OperationError with its text; any other exception passes
  // through unchanged.
  try {
    return build();
  } catch (const config::OutputRefused& refused) {
    throw OperationError(refused.what());
  }
}

}  // namespace

std::string App::exportAll(const Workspace& files, const std::string& format, bool includeValues,
                           std::size_t keepAtMost) {
  const std::vector<config::IndexedDocument> documents = files.indexed();
  // now() is read inside the lambda, when the export actually runs.
  return built([&] { return config::Export(documents, format, includeValues, {}, now(), keepAtMost); });
}

std::string App::exportPair(const Workspace& files, const std::string& actualID, const std::string& baselineID,
                            const std::string& format, bool includeValues, std::size_t keepAtMost) {
  const auto [actual, baseline] = baselineFiles(files, actualID, baselineID);
  const std::vector<config::IndexedDocument> pair = {actual->indexed(), baseline->indexed()};
  // The same pair goes in as both the documents and the fourth argument, where exportAll passes an
  // empty list.
  return built([&] { return config::Export(pair, format, includeValues, pair, now(), keepAtMost); });
}

std::string App::example(const Workspace& files, const std::string& id, bool keepSafe) {
  const LoadedFile* file = files.first(id);
  if (file == nullptr) throw OperationError(refusal::chooseEnvFile);
  return built([&] { return config::Example(file->document(), keepSafe); });
}

// Each loaded document's Path; saves hand this list to WriteNew, and the import seeds its set of
// read paths from it.
std::vector<std::string> App::loadedPaths() const {
  const Snapshot files = snapshot();
  std::vector<std::string> paths;
  paths.reserve(files->size());
  for (const SharedFile& file : *files) paths.push_back(file->document().Path);
  return paths;
}

std::string App::report(const std::string& format, bool includeValues) const {
  return exportAll(*snapshot(), format, includeValues, config::wholeReport);
}

std::string App::baselineReport(const std::string& actualID, const std::string& baselineID, const std::string& format,
                                bool includeValues) const {
  // Passes wholeReport as keepAtMost, where previews pass previewLimit + 1.
  return exportPair(*snapshot(), actualID, baselineID, format, includeValues, config::wholeReport);
}

void App::exportAllTo(const Workspace& files, const std::string& format, bool includeValues,
                      const config::OutputDrain& drain) {
  const std::vector<config::IndexedDocument> documents = files.indexed();
  // The streaming forms take no keepAtMost; size is bounded by whoever drains, as writeOutput
  // does.
  built([&] { config::ExportTo(documents, format, includeValues, {}, now(), drain); });
}

void App::streamReport(const std::string& format, bool includeValues, const config::OutputDrain& drain) const {
  exportAllTo(*snapshot(), format, includeValues, drain);
}

void App::streamBaselineReport(const std::string& actualID, const std::string& baselineID, const std::string& format,
                               bool includeValues, const config::OutputDrain& drain) const {
  const Snapshot files = snapshot();
  // baselineFiles resolves both IDs against this one snapshot.
  const auto [actual, baseline] = baselineFiles(*files, actualID, baselineID);
  const std::vector<config::IndexedDocument> pair = {actual->indexed(), baseline->indexed()};
  built([&] { config::ExportTo(pair, format, includeValues, pair, now(), drain); });
}

void App::streamExample(const std::string& id, bool keepSafe, const config::OutputDrain& drain) const {
  const Snapshot files = snapshot();
  const LoadedFile* file = files->first(id);
  if (file == nullptr) throw OperationError(refusal::chooseEnvFile);
  built([&] { config::ExampleTo(file->document(), keepSafe, drain); });
}

std::string App::PreviewReport(const std::string& format, bool includeValues) const {
  const Snapshot files = snapshot();
  if (files->isEmpty()) throw OperationError(refusal::emptyPreview);
  // Values are never previewed; with an empty workspace the empty-preview refusal comes first.
  if (includeValues) throw OperationError(refusal::valuesInPreview);
  // Asking for one byte more than previewLimit lets previewCut tell a report of exactly 262,144
  // bytes, returned whole, from a longer one, cut to 262,144 and given the note.
  return previewCut(exportAll(*files, format, false, previewLimit + 1));
}

std::string App::PreviewBaselineReport(const std::string& actualID, const std::string& baselineID,
                                       const std::string& format) const {
  // Baseline previews are always built without values and take no emptiness check here.
  return previewCut(exportPair(*snapshot(), actualID, baselineID, format, false, previewLimit + 1));
}

std::string App::PreviewExample(const std::string& id, bool keepSafe) const {
  // Examples are not cut for preview.
  return example(*snapshot(), id, keepSafe);
}

std::string App::SaveReportTo(const std::string& format, bool includeValues, const std::string& destination,
                              bool reviewed, bool valuesConfirmed) {
  // Both confirmations are checked before any snapshot or file work: reviewed is always needed,
  // valuesConfirmed only with values.
  if (!reviewed || (includeValues && !valuesConfirmed)) throw OperationError(refusal::confirmReport);
  // One snapshot, so that the report holds the files found there.
  const Snapshot files = snapshot();
  if (files->isEmpty()) throw OperationError(refusal::emptyReport);
  // The producer streams from the snapshot already checked, not from a fresh one.
  return writeOutput(destination,
                     [&](const config::OutputDrain& drain) { exportAllTo(*files, format, includeValues, drain); });
}

std::string App::SaveBaselineReportTo(const std::string& actualID, const std::string& baselineID,
                                      const std::string& format, bool includeValues, const std::string& destination,
                                      bool reviewed, bool valuesConfirmed) {
  if (!reviewed || (includeValues && !valuesConfirmed)) throw OperationError(refusal::confirmReport);
  return writeOutput(destination, [&](const config::OutputDrain& drain) {
    // Unlike SaveReportTo there is no emptiness check, and the snapshot is taken inside the
    // producer.
    streamBaselineReport(actualID, baselineID, format, includeValues, drain);
  });
}

std::string App::SaveExampleTo(const std::string& id, bool keepSafe, const std::string& destination, bool reviewed) {
  // Examples need only the review flag; there is no values confirmation.
  if (!reviewed) throw OperationError(refusal::confirmExample);
  return writeOutput(destination, [&](const config::OutputDrain& drain) { streamExample(id, keepSafe, drain); });
}

std::string App::SaveReport(const std::string& format, bool includeValues) {
  if (includeValues) {
    Shell* s = shell();
    std::string answer;
    try {
      if (s != nullptr) answer = s->message(includeValuesQuestion());
    } catch (const ShellError&) {
    }
    // No shell, a shell error or any answer but Include values leaves the save undone and returns
    // an empty path.
    if (answer != include) return "";
  }
  // The whole report is built in memory before the save dialog, unlike the streaming SaveReportTo.
  const std::string bytes = report(format, includeValues);
  // For "json": default name Varnel-report.json, filter "JSON report" matching *.json.
  return saveOutput(bytes, "Varnel-report." + format, "Export report", config::toUpperFull(format) + " report",
                    "*." + format);
}

std::string App::SaveExample(const std::string& id, bool keepSafe) {
  // Saves the same text PreviewExample builds, which is never cut.
  return saveOutput(PreviewExample(id, keepSafe), ".env.example", "Example configuration", "All files", "*");
}

std::string App::ChooseDestination(const std::string& format) {
  std::string name, pattern;
  // Only env, html, json and txt are offered; env gets .env.example and a pattern matching any
  // file name.
  if (format == "env") {
    name = ".env.example";
    pattern = "*";
  } else if (format == "html" || format == "json" || format == "txt") {
    name = "Varnel-report." + format;
    pattern = "*." + format;
  } else {
    throw OperationError(refusal::outputFormat);
  }
  // The format is checked before the shell, so a bad format is refused even with no window.
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  try {
    return s->saveFile("Choose a new output file", name, {"Generated file", pattern});
  } catch (const ShellError& e) {
    throw OperationError(e.what());
  }
}

std::string App::writeOutput(const std::string& destination, const Producer& produce) const {
  // The destination is checked before anything is produced or opened.
  checkTypedDestination(destination);
  std::size_t written = 0;
  const storage::Error failure =
      storage::WriteNew(destination, loadedPaths(), [&](const storage::PieceWriter& write) {
        produce([&](std::string_view piece) {
          // written counts bytes over all pieces and is checked before each piece goes out: with
          // pieces of 40 MiB and 30 MiB, the second brings the total to 70 MiB, past the 64 MiB
          // bound, and is never written.
          written += piece.size();
          checkOutputSize(written);  // the file goes again, and the refusal passes on
          write(piece);
        });
      });
  // storage::Error tests true on failure and yields its text through *.
  if (failure) throw OperationError(*failure);
  return destination;
}

std::string App::saveOutput(const std::string& bytes, const std::string& defaultName, const std::string& title,
                            const std::string& filterName, const std::string& pattern) const {
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  std::string path;
  try {
    path = s->saveFile(title, defaultName, {filterName, pattern});
    // An empty path or any answer but Save writes nothing and returns "".
    if (path.empty() || s->message(saveQuestion()) != save) return "";
  } catch (const ShellError& e) {
    throw OperationError(e.what());
  }
  // The bytes were built before the dialog; WriteNew also receives loadedPaths.
  if (storage::Error failure = storage::WriteNew(path, bytes, loadedPaths())) throw OperationError(*failure);
  return path;
}

}  // namespace varnel::app
