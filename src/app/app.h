// App: the one record the page talks to. It owns the workspace (the loaded
// documents, in the order they were added), the preferences in force and the
// busy flag of a running import; every operation bound to the page is a
// method here.
//
// Thread-safety: every method may be called from any thread at any time.
// The workspace, the preferences and the busy flag are reachable only
// through one reader-writer lock (guarded.h), which is never held while a
// dialog is open, a folder is walked, a file is read and parsed, an index is
// built, a view or an output is computed, or an output or the settings file
// is written. The workspace is an immutable Snapshot (workspace.h): imports
// and removals publish a new one under the exclusive lock, and views,
// previews and output builds take the shared lock only to copy the current
// one, then compute from it with no lock held. So a long Compare never holds
// up a load, a removal or the close guard, and it sees one consistent
// workspace.
//
// Failures are thrown as OperationError; its text is what the page receives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/guarded.h"
#include "app/import_choices.h"
#include "app/loaded_file.h"
#include "app/settings_change.h"
#include "app/settle_queue.h"
#include "app/shell.h"
#include "app/startup_gate.h"
#include "app/workspace.h"
#include "model/document.h"
#include "outputs/report_sink.h"
#include "storage/settings.h"
#include "views/comparison.h"
#include "views/inspect.h"
#include "views/query.h"

namespace varnel::app {

class OperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace refusal {
inline constexpr const char* importRunning = "an import is already running";
inline constexpr const char* waitForImport = "wait for the current import";
inline constexpr const char* chooseLoadedFile = "choose a loaded file";
inline constexpr const char* settingsLoading = "preferences are still loading";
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
  // `index` builds each loaded file's view index when a view first needs it.
  explicit App(storage::SettingsStore store = {}, IndexBuilder index = config::buildViewIndex);
  ~App();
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

  // Sets the reading of the files imported from now on, for programs that
  // choose it without the settings file (the command line); nothing is saved.
  void setExtendedReading(bool on);

  // Workspace.
  std::vector<config::Summary> LoadPaths(const std::vector<std::string>& paths);
  // The same with the choices of a caller other than the page; standard
  // input, when given, is taken over.
  std::vector<config::Summary> LoadPaths(const std::vector<std::string>& paths, ImportChoices choices);
  std::vector<config::Summary> AddFiles();
  std::vector<config::Summary> AddFolder();
  std::vector<config::Summary> Files() const;
  void Remove(const std::string& id);
  void Clear();

  // Reads a loaded file, or every one, again: each new document takes the
  // old one's place and ID under the exclusive lock, so views go on beside
  // the reading and see the old or the new document, never a mix. A file
  // gone from disk keeps its last document, and "notice" says so; one that
  // would break a workspace limit keeps it too, with the limit notice.
  // Refused like an import while one runs ("an import is already running");
  // Reload fails with "choose a loaded file" for an ID that is not loaded.
  std::vector<config::Summary> Reload(const std::string& id);
  std::vector<config::Summary> ReloadAll();

  // Preferences. They are those of the settings file only once start-up has
  // read it: until then these calls wait for it (a few seconds at most, then
  // they fail with "preferences are still loading"), so that nothing is
  // shown or saved from the defaults the file is about to replace.
  // SaveSettings changes only the fields the change carries; the record form
  // changes all five that the page's form holds.
  storage::Settings GetSettings() const;
  void SaveSettings(const SettingsChange& change);
  void SaveSettings(const storage::Settings& form) { SaveSettings(SettingsChange::of(form)); }
  void ClearRecent();

  // The command line's choice of secret detection for the imports that
  // follow, in force without touching the settings file.
  void useSecretDetection(config::SecretDetection mode);

  // Views, computed afresh from the current snapshot on every call. Inspect
  // fails with "choose a loaded file" for an ID that is not loaded;
  // CompareBaseline with "choose both a loaded actual file and a baseline",
  // or with the baseline comparison's own refusals (config/baseline.h).
  // Compare lines up the `chosen` files only, in workspace order, or every
  // loaded file when none are given; it fails with "choose a loaded file"
  // when a chosen ID is not loaded.
  config::DocumentView Inspect(const std::string& id, const config::Query& query) const;
  config::Comparison Compare(const config::Query& query,
                             const std::optional<std::vector<std::string>>& chosen = std::nullopt) const;
  // Where the next (or, not `forward`, the previous) row of Compare that is
  // not just "same" stands, counted from 0 over every row that passes the
  // query's search and filter, from position `from`; -1 when none does.
  // Fails as Compare does.
  std::int64_t NextDifference(const config::Query& query, std::int64_t from, bool forward,
                              const std::optional<std::vector<std::string>>& chosen = std::nullopt) const;
  config::Comparison CompareBaseline(const std::string& actualID, const std::string& baselineID,
                                     const config::Query& query) const;

  // Outputs. Previews are always masked; report previews longer than
  // 262,144 bytes are cut there and end with the excerpt note. Saves build
  // the output afresh from the current snapshot, then write it to a new file
  // only (storage/new_file.h). A report carries real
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
  std::string SaveReportTo(const std::string& format, bool includeValues, const std::string& destination, bool reviewed,
                           bool valuesConfirmed);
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
  // The same, and the example of one file, handed to `drain` in pieces as
  // they are written and never held whole. Refusals come before the first
  // piece; what `drain` throws passes on.
  void streamReport(const std::string& format, bool includeValues, const config::OutputDrain& drain) const;
  void streamBaselineReport(const std::string& actualID, const std::string& baselineID, const std::string& format,
                            bool includeValues, const config::OutputDrain& drain) const;
  void streamExample(const std::string& id, bool keepSafe, const config::OutputDrain& drain) const;

  // The loaded files as they are now, for in-process callers such as the
  // command line.
  Snapshot snapshot() const;

  // The actual document and its baseline as CompareBaseline takes them, for
  // in-process callers that walk the whole comparison themselves (the
  // command line). Fails as CompareBaseline does; nothing is compared.
  using BaselinePair = std::pair<SharedFile, SharedFile>;
  BaselinePair baselinePair(const std::string& actualID, const std::string& baselineID) const;

 private:
  // What the lock guards. The workspace in it is only ever replaced whole.
  struct State {
    Snapshot files = Workspace::empty();
    storage::Settings prefs;
    bool busy = false;
  };

  struct Totals {
    std::size_t documents = 0, entries = 0, bytes = 0;
  };

  // What became of a file read again.
  enum class Refresh { replaced, deleted, overLimit };

  Shell* shell() const;
  void emit(const std::string& event, const std::string& text) const;
  std::vector<std::string> collect(const std::vector<std::string>& given, const storage::Settings& prefs,
                                   const ImportChoices& choices, bool& limit);
  Totals totals() const;
  void add(config::Document doc, const std::string& absolute);
  void finishImport(bool limit);
  // Sets the busy mark, or throws "an import is already running".
  void claimBusy();
  // Reads `file` again and puts the new document in its place; the caller
  // holds the busy mark.
  Refresh refresh(const SharedFile& file);
  void tell(Refresh outcome, const LoadedFile& file) const;
  // Hands the loaded paths to the shell's watcher, and the watcher's reports
  // to the settle queue.
  void rewatch();
  // A watched file has settled after a change: it is read again, unless an
  // import is running (false: try again later).
  bool reread(const std::string& path);
  // Waits until start-up has read the settings file; throws
  // OperationError("preferences are still loading") when that takes too long.
  void awaitSettings() const;
  // The last files with these IDs (one may fill both roles). Throws
  // OperationError when either is not loaded.
  static std::pair<const LoadedFile*, const LoadedFile*> baselineFiles(const Workspace& files,
                                                                       const std::string& actualID,
                                                                       const std::string& baselineID);
  // Builders of the outputs, from one snapshot.
  static std::string exportAll(const Workspace& files, const std::string& format, bool includeValues,
                               std::size_t keepAtMost);
  static std::string exportPair(const Workspace& files, const std::string& actualID, const std::string& baselineID,
                                const std::string& format, bool includeValues, std::size_t keepAtMost);
  static std::string example(const Workspace& files, const std::string& id, bool keepSafe);
  static void exportAllTo(const Workspace& files, const std::string& format, bool includeValues,
                          const config::OutputDrain& drain);
  // Every loaded file's path.
  std::vector<std::string> loadedPaths() const;
  // Writers of an output to a new file: one made as it is written, to a
  // destination typed in the page or the command line, and one finished
  // output, to the destination chosen in the save dialog after a last
  // question. A destination that is not a full path, an output beyond
  // outputLimit (the file is deleted again) and WriteNew's refusals fail.
  using Producer = std::function<void(const config::OutputDrain& drain)>;
  std::string writeOutput(const std::string& destination, const Producer& produce) const;
  std::string saveOutput(const std::string& bytes, const std::string& defaultName, const std::string& title,
                         const std::string& filterName, const std::string& pattern) const;

  std::atomic<Shell*> ctx_{nullptr};
  Guarded<State> state_;
  StartupGate settingsRead_;
  // Keeps the settings file's writes in the order the preferences changed,
  // without the state's lock held while the file is written. Taken before
  // that lock, never while holding it.
  std::mutex settingsWrites_;
  storage::SettingsStore store_;
  const IndexBuilder indexBuilder_;
  // Keeps the watched set in the order the workspace changed.
  std::mutex watching_;
  // Shared with the shell's watcher, which may report a change after this
  // App is gone; closed by the destructor before anything it calls into goes.
  std::shared_ptr<SettleQueue> settle_;
};

// A new App with an empty workspace and the default preferences.
std::unique_ptr<App> NewApp();

}  // namespace varnel::app
