// App's outputs: report and example previews for the page, and saves to new
// files. Builds hold the shared lock; dialogs and writes never do, so a save
// may run beside an import and sees the documents added so far.
#include <chrono>

#include "app/app.h"
#include "app/output_checks.h"
#include "model/text.h"
#include "outputs/example.h"
#include "outputs/report.h"
#include "storage/new_file.h"

namespace varnel::app {

namespace {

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

std::chrono::sys_seconds now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// The core's refusals reach the page as operation errors.
template <typename Build>
std::string built(Build build) {
  try {
    return build();
  } catch (const config::OutputRefused& refused) {
    throw OperationError(refused.what());
  }
}

}  // namespace

std::string App::exportAll(const std::string& format, bool includeValues, std::size_t keepAtMost) const {
  std::vector<const config::Document*> documents;
  documents.reserve(docs_.size());
  for (const auto& doc : docs_) documents.push_back(doc.get());
  return built([&] { return config::Export(documents, format, includeValues, {}, now(), keepAtMost); });
}

std::string App::exportPair(const std::string& actualID, const std::string& baselineID, const std::string& format,
                            bool includeValues, std::size_t keepAtMost) const {
  const auto [actual, baseline] = baselineFiles(actualID, baselineID);
  return built([&] {
    return config::Export({actual, baseline}, format, includeValues, {actual, baseline}, now(), keepAtMost);
  });
}

std::string App::example(const std::string& id, bool keepSafe) const {
  for (const auto& doc : docs_) {
    if (doc->ID == id) return built([&] { return config::Example(*doc, keepSafe); });
  }
  throw OperationError(refusal::chooseEnvFile);
}

std::vector<std::string> App::loadedPaths() const {
  std::shared_lock lock(mu_);
  std::vector<std::string> paths;
  paths.reserve(docs_.size());
  for (const auto& doc : docs_) paths.push_back(doc->Path);
  return paths;
}

std::string App::report(const std::string& format, bool includeValues) const {
  std::shared_lock lock(mu_);
  return exportAll(format, includeValues, config::wholeReport);
}

std::string App::baselineReport(const std::string& actualID, const std::string& baselineID, const std::string& format,
                                bool includeValues) const {
  std::shared_lock lock(mu_);
  return exportPair(actualID, baselineID, format, includeValues, config::wholeReport);
}

std::string App::PreviewReport(const std::string& format, bool includeValues) const {
  std::shared_lock lock(mu_);
  if (docs_.empty()) throw OperationError(refusal::emptyPreview);
  if (includeValues) throw OperationError(refusal::valuesInPreview);
  return previewCut(exportAll(format, false, previewLimit + 1));
}

std::string App::PreviewBaselineReport(const std::string& actualID, const std::string& baselineID,
                                       const std::string& format) const {
  std::shared_lock lock(mu_);
  return previewCut(exportPair(actualID, baselineID, format, false, previewLimit + 1));
}

std::string App::PreviewExample(const std::string& id, bool keepSafe) const {
  std::shared_lock lock(mu_);
  return example(id, keepSafe);
}

std::string App::SaveReportTo(const std::string& format, bool includeValues, const std::string& destination,
                              bool reviewed, bool valuesConfirmed) {
  if (!reviewed || (includeValues && !valuesConfirmed)) throw OperationError(refusal::confirmReport);
  std::string bytes;
  {
    std::shared_lock lock(mu_);
    if (docs_.empty()) throw OperationError(refusal::emptyReport);
    bytes = exportAll(format, includeValues, config::wholeReport);
  }
  return writeOutput(bytes, destination);
}

std::string App::SaveBaselineReportTo(const std::string& actualID, const std::string& baselineID,
                                      const std::string& format, bool includeValues, const std::string& destination,
                                      bool reviewed, bool valuesConfirmed) {
  if (!reviewed || (includeValues && !valuesConfirmed)) throw OperationError(refusal::confirmReport);
  const std::string bytes = baselineReport(actualID, baselineID, format, includeValues);
  return writeOutput(bytes, destination);
}

std::string App::SaveExampleTo(const std::string& id, bool keepSafe, const std::string& destination, bool reviewed) {
  if (!reviewed) throw OperationError(refusal::confirmExample);
  return writeOutput(PreviewExample(id, keepSafe), destination);
}

std::string App::SaveReport(const std::string& format, bool includeValues) {
  if (includeValues) {
    Shell* s = shell();
    std::string answer;
    try {
      if (s != nullptr) answer = s->message(includeValuesQuestion());
    } catch (const ShellError&) {
    }
    if (answer != include) return "";
  }
  const std::string bytes = report(format, includeValues);
  return saveOutput(bytes, "Varnel-report." + format, "Export report", config::toUpperFull(format) + " report",
                    "*." + format);
}

std::string App::SaveExample(const std::string& id, bool keepSafe) {
  return saveOutput(PreviewExample(id, keepSafe), ".env.example", "Example configuration", "All files", "*");
}

std::string App::ChooseDestination(const std::string& format) {
  std::string name, pattern;
  if (format == "env") {
    name = ".env.example";
    pattern = "*";
  } else if (format == "html" || format == "json" || format == "txt") {
    name = "Varnel-report." + format;
    pattern = "*." + format;
  } else {
    throw OperationError(refusal::outputFormat);
  }
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  try {
    return s->saveFile("Choose a new output file", name, {"Generated file", pattern});
  } catch (const ShellError& e) {
    throw OperationError(e.what());
  }
}

std::string App::writeOutput(const std::string& bytes, const std::string& destination) const {
  checkTypedOutput(bytes, destination);
  if (storage::Error failure = storage::WriteNew(destination, bytes, loadedPaths())) throw OperationError(*failure);
  return destination;
}

std::string App::saveOutput(const std::string& bytes, const std::string& defaultName, const std::string& title,
                            const std::string& filterName, const std::string& pattern) const {
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  std::string path;
  try {
    path = s->saveFile(title, defaultName, {filterName, pattern});
    if (path.empty() || s->message(saveQuestion()) != save) return "";
  } catch (const ShellError& e) {
    throw OperationError(e.what());
  }
  if (storage::Error failure = storage::WriteNew(path, bytes, loadedPaths())) throw OperationError(*failure);
  return path;
}

}  // namespace varnel::app
