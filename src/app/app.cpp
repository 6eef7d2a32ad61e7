/*
 * Handles App's window hooks, workspace listing and removal, and preferences. Reads copy state
 * under the guard's shared lock. Changes swap whole snapshots or preferences under its exclusive
 * lock, and watcher updates and settings-file writes happen after that lock is released.
 * Preference calls wait on the start-up gate first.
 */
#include "app/app.h"

#include <chrono>
#include <utility>

namespace varnel::app {

namespace {

constexpr const char* settingsNotice = "Settings were unreadable. Safe defaults are active.";
// Start-up reads one small file; a call that waits longer than this is told so.
constexpr auto settingsWait = std::chrono::seconds(10);

}  // namespace

std::unique_ptr<App> NewApp() { return std::make_unique<App>(); }

Shell* App::shell() const { return ctx_.load(); }

void App::setExtendedReading(bool on) { state_.write()->prefs.ExtendedReading = on; }

void App::emit(const std::string& event, const std::string& text) const {
  if (Shell* s = shell()) s->emit(event, text);
}

void App::startup(Shell& shell) {
  // Attached first so that the notice below can reach the shell.
  attach(shell);
  storage::Loaded loaded = store_.Load();
  state_.write()->prefs = std::move(loaded.settings);
  // Opened only after the file's preferences are in place, so callers released by the gate never
  // see the defaults.
  settingsRead_.open();
  if (loaded.error) emit("notice", settingsNotice);
}

bool App::beforeClose() {
  // With no import running, false lets the window close.
  if (!state_.read()->busy) return false;
  if (Shell* s = shell()) {
    // A failing message is swallowed, and the window still stays open.
    try {
      s->message({"info", "Import in progress", "Wait for the current file import before closing.", {}, {}, {}});
    } catch (const ShellError&) {
    }
  }
  return true;
}

Snapshot App::snapshot() const { return state_.read()->files; }

std::vector<config::Summary> App::Files() const {
  const Snapshot files = snapshot();
  std::vector<config::Summary> out;
  out.reserve(files->size());
  for (const SharedFile& file : *files) out.push_back(file->summary());
  return out;
}

// The replaced snapshot is let go only after the lock, so that a removed
// file, when nothing else holds it, is freed outside it.
void App::Remove(const std::string& id) {
  Snapshot before;
  {
    auto state = state_.write();
    if (state->busy) throw OperationError(refusal::waitForImport);
    Snapshot after = state->files->without(id);
    // When without yields no snapshot, the workspace is left untouched, and rewatch still runs.
    if (after) before = std::exchange(state->files, std::move(after));
  }
  rewatch();
}

void App::Clear() {
  Snapshot before;
  {
    auto state = state_.write();
    if (state->busy) throw OperationError(refusal::waitForImport);
    // Kept so the old snapshot is freed after the lock, as in Remove.
    before = std::exchange(state->files, Workspace::empty());
  }
  rewatch();
}

void App::awaitSettings() const {
  if (!settingsRead_.await(settingsWait)) throw OperationError(refusal::settingsLoading);
}

storage::Settings App::GetSettings() const {
  awaitSettings();
  return state_.read()->prefs;
}

void App::SaveSettings(const SettingsChange& change) {
  awaitSettings();
  std::lock_guard writing(settingsWrites_);
  // Built from a copy taken under the shared lock and written to disk with no state lock held;
  // settingsWrites_ keeps concurrent saves in order.
  storage::Settings stored = change.appliedTo(state_.read()->prefs);
  if (storage::Error failure = store_.Save(stored)) throw OperationError(*failure);
  auto state = state_.write();
  // A path an import added meanwhile stays; the import's end writes it.
  if (stored.RememberRecent) stored.Recent = state->prefs.Recent;
  state->prefs = std::move(stored);
}

void App::ClearRecent() {
  awaitSettings();
  std::lock_guard writing(settingsWrites_);
  storage::Settings cleared;
  {
    auto state = state_.write();
    state->prefs.Recent.clear();
    cleared = state->prefs;
  }
  if (storage::Error failure = store_.Save(cleared)) throw OperationError(*failure);
}

}  // namespace varnel::app
