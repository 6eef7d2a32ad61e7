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

  // The loaded documents, for in-process callers such as the command line.
  std::vector<config::SharedDocument> documents() const;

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
