#include "app/app.h"

#include <chrono>

namespace varnel::app {

namespace {

constexpr const char* settingsNotice = "Settings were unreadable. Safe defaults are active.";
// Start-up reads one small file; a call that waits longer than this is told so.
constexpr auto settingsWait = std::chrono::seconds(10);

}  // namespace

App::App(storage::SettingsStore store) : prefs_(storage::Default()), store_(std::move(store)) {}

std::unique_ptr<App> NewApp() { return std::make_unique<App>(); }

Shell* App::shell() const { return ctx_.load(); }

void App::emit(const std::string& event, const std::string& text) const {
  if (Shell* s = shell()) s->emit(event, text);
}

void App::startup(Shell& shell) {
  attach(shell);
  storage::Loaded loaded = store_.Load();
  {
    std::unique_lock lock(mu_);
    prefs_ = std::move(loaded.settings);
    settingsLoaded_ = true;
  }
  settingsLoadedChanged_.notify_all();
  if (loaded.error) emit("notice", settingsNotice);
}

bool App::beforeClose() {
  {
    std::shared_lock lock(mu_);
    if (!busy_) return false;
  }
  if (Shell* s = shell()) {
    try {
      s->message({"info", "Import in progress", "Wait for the current file import before closing.", {}, {}, {}});
    } catch (const ShellError&) {
    }
  }
  return true;
}

std::vector<config::Summary> App::summaries() const {
  std::vector<config::Summary> out;
  out.reserve(docs_.size());
  for (const auto& doc : docs_) out.push_back(doc->Summary());
  return out;
}

std::vector<config::Summary> App::Files() const {
  std::shared_lock lock(mu_);
  return summaries();
}

std::vector<config::SharedDocument> App::documents() const {
  std::shared_lock lock(mu_);
  return docs_;
}

void App::Remove(const std::string& id) {
  std::unique_lock lock(mu_);
  if (busy_) throw OperationError(refusal::waitForImport);
  for (auto it = docs_.begin(); it != docs_.end(); ++it) {
    if ((*it)->ID == id) {
      docs_.erase(it);
      return;
    }
  }
}

void App::Clear() {
  std::unique_lock lock(mu_);
  if (busy_) throw OperationError(refusal::waitForImport);
  docs_.clear();
}

template <typename Lock>
void App::awaitSettings(Lock& lock) const {
  if (!settingsLoadedChanged_.wait_for(lock, settingsWait, [this] { return settingsLoaded_; })) {
    throw OperationError(refusal::settingsLoading);
  }
}

storage::Settings App::GetSettings() const {
  std::shared_lock lock(mu_);
  awaitSettings(lock);
  return prefs_;
}

void App::SaveSettings(const SettingsChange& change) {
  std::unique_lock lock(mu_);
  awaitSettings(lock);
  storage::Settings stored = change.appliedTo(prefs_);
  if (storage::Error failure = store_.Save(stored)) throw OperationError(*failure);
  prefs_ = std::move(stored);
}

void App::ClearRecent() {
  std::unique_lock lock(mu_);
  awaitSettings(lock);
  prefs_.Recent.clear();
  if (storage::Error failure = store_.Save(prefs_)) throw OperationError(*failure);
}

}  // namespace varnel::app
