// App: the one record the page talks to. It owns the workspace (the loaded
// documents, in the order they were added), the preferences in force and the
// busy flag of a running import; every operation bound to the page is a
// method here.
//
// Thread-safety: every method may be called from any thread at any time. One
// reader-writer lock guards the documents, the preferences and the busy flag;
// it is never held while a dialog is open, a folder is walked, a file is read
// and parsed, or an output file is written. Documents are shared read-only
// once added and never change.
//
// Failures are thrown as OperationError; its text is what the page receives.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"
#include "config/comparison.h"
#include "config/document.h"
#include "config/inspect.h"
#include "config/query.h"
#include "storage/settings.h"

namespace varnel::app {

class OperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace refusal {
inline constexpr const char* importRunning = "an import is already running";
inline constexpr const char* waitForImport = "wait for the current import";
inline constexpr const char* chooseLoadedFile = "choose a loaded file";
inline constexpr const char* chooseLoadedPair = "choose both a loaded actual file and a baseline";
// Outputs, in the order each operation tests them.
inline constexpr const char* emptyPreview = "load at least one configuration file";
inline constexpr const char* valuesInPreview = "value-bearing reports require the explicit export confirmation";
inline constexpr const char* confirmReport = "review the destination and explicitly confirm any included values";
inline constexpr const char* emptyReport = "load at least one file";
inline constexpr const char* confirmExample = "review the example and confirm its destination first";
inline constexpr const char* chooseEnvFile = "choose a loaded .env file";
inline constexpr const char* outputFormat = "invalid output format";
inline constexpr const char* outputTooLarge = "output exceeds 64 MiB; export fewer configurations";
inline constexpr const char* fullOutputPath = "choose a full output path for a new file";
}  // namespace refusal

class App {
 public:
  explicit App(storage::SettingsStore store = {});
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Hooks of the window: start-up stores the shell and loads the settings
  // file ("notice" when it is unusable); the close guard returns true to keep
  // the window open while an import runs.
  void startup(Shell& shell);
  bool beforeClose();

  // Gives the shell without reading the settings file, for programs that keep
  // no preferences of their own (the command line).
  void attach(Shell& shell) { ctx_.store(&shell); }

  // Workspace.
  std::vector<config::Summary> LoadPaths(const std::vector<std::string>& paths);
  std::vector<config::Summary> AddFiles();
  std::vector<config::Summary> AddFolder();
  std::vector<config::Summary> Files() const;
  void Remove(const std::string& id);
  void Clear();

  // Preferences.
  storage::Settings GetSettings() const;
  void SaveSettings(const storage::Settings& received);
  void ClearRecent();

  // Views, computed afresh under the shared lock on every call. Inspect
  // fails with "choose a loaded file" for an ID that is not loaded;
  // CompareBaseline with "choose both a loaded actual file and a baseline",
  // or with the baseline comparison's own refusals (config/baseline.h).
  config::DocumentView Inspect(const std::string& id, const config::Query& query) const;
  config::Comparison Compare(const config::Query& query) const;
  config::Comparison CompareBaseline(const std::string& actualID, const std::string& baselineID,
                                     const config::Query& query) const;

  // Outputs. Previews are always masked; report previews longer than
  // 262,144 bytes are cut there and end with the excerpt note. Saves build
  // the output afresh under the shared lock, then write it, without the
  // lock, to a new file only (storage/new_file.h). A report carries real
  // values only when the values are both asked for and confirmed, whatever
  // the caller sends. Cancelled dialogs return the empty text. Failures are
  // the refusals above, those of the report and example builders
  // (config/report.h, config/example.h), of baselineFiles, of the dialogs and
  // of WriteNew.
  std::string PreviewReport(const std::string& format, bool includeValues) const;
  std::string PreviewBaselineReport(const std::string& actualID, const std::string& baselineID,
                                    const std::string& format) const;
  std::string PreviewExample(const std::string& id, bool keepSafe) const;
  std::string SaveReport(const std::string& format, bool includeValues);
  std::string SaveReportTo(const std::string& format, bool includeValues, const std::string& destination,
                           bool reviewed, bool valuesConfirmed);
  std::string SaveBaselineReportTo(const std::string& actualID, const std::string& baselineID,
                                   const std::string& format, bool includeValues, const std::string& destination,
                                   bool reviewed, bool valuesConfirmed);
  std::string SaveExample(const std::string& id, bool keepSafe);
  std::string SaveExampleTo(const std::string& id, bool keepSafe, const std::string& destination, bool reviewed);
  std::string ChooseDestination(const std::string& format);

  // The whole report of the workspace, or of a pair, as a save builds it,
  // for in-process callers such as the command line; the caller is
  // responsible for the confirmations. Fails as the saves do.
  std::string report(const std::string& format, bool includeValues) const;
  std::string baselineReport(const std::string& actualID, const std::string& baselineID, const std::string& format,
                             bool includeValues) const;

  // The loaded documents, for in-process callers such as the command line.
  std::vector<config::SharedDocument> documents() const;

  // The actual document and its baseline as CompareBaseline takes them, for
  // in-process callers that walk the whole comparison themselves (the
  // command line). Fails as CompareBaseline does; nothing is compared.
  using BaselinePair = std::pair<config::SharedDocument, config::SharedDocument>;
  BaselinePair baselinePair(const std::string& actualID, const std::string& baselineID) const;

 private:
  struct Totals {
    bool loaded = false;
    std::size_t documents = 0, entries = 0, bytes = 0;
  };

  Shell* shell() const;
  void emit(const std::string& event, const std::string& text) const;
  std::vector<std::string> collect(const std::vector<std::string>& given, const storage::Settings& prefs,
                                   bool& limit);
  Totals totals(const std::string& absolute) const;
  void add(config::Document doc, const std::string& absolute);
  void finishImport(bool limit);
  std::vector<config::Summary> summaries() const;  // caller holds mu_
  // The last documents with these IDs (one may fill both roles); the caller
  // holds mu_. Throws OperationError when either is not loaded.
  std::pair<const config::Document*, const config::Document*> baselineFiles(const std::string& actualID,
                                                                           const std::string& baselineID) const;
  // Builders of the outputs; the caller holds mu_.
  std::string exportAll(const std::string& format, bool includeValues, std::size_t keepAtMost) const;
  std::string exportPair(const std::string& actualID, const std::string& baselineID, const std::string& format,
                         bool includeValues, std::size_t keepAtMost) const;
  std::string example(const std::string& id, bool keepSafe) const;
  // Every loaded document's path, taken under the shared lock.
  std::vector<std::string> loadedPaths() const;
  // Writers of a finished output to a new file: a destination typed in the
  // page, or one chosen in the save dialog after a last question.
  std::string writeOutput(const std::string& bytes, const std::string& destination) const;
  std::string saveOutput(const std::string& bytes, const std::string& defaultName, const std::string& title,
                         const std::string& filterName, const std::string& pattern) const;

  std::atomic<Shell*> ctx_{nullptr};
  mutable std::shared_mutex mu_;
  std::vector<config::SharedDocument> docs_;
  storage::Settings prefs_;
  bool busy_ = false;
  storage::SettingsStore store_;
};

// A new App with an empty workspace and the default preferences.
std::unique_ptr<App> NewApp();

}  // namespace varnel::app
