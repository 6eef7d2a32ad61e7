// App's reloads: loaded files read and parsed again in their place, asked
// for by the page or by the shell's watcher once a change on disk settles.
// They take the busy mark as an import does, read without any lock, and
// swap the document in under the exclusive lock.
#include <sys/stat.h>

#include <cerrno>

#include "app/app.h"
#include "app/busy_guard.h"
#include "app/limits.h"
#include "app/reading.h"
#include "app/source_file.h"

namespace varnel::app {

namespace {

// A quiet period this long ends a burst of changes; the file is then read
// well within a second of its last change.
constexpr auto watchQuiet = std::chrono::milliseconds(300);

// Anything but a missing file is read: an unreadable one becomes the
// unreadable-file document, as at import.
bool goneFromDisk(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string changedNotice(const std::string& name) { return name + " changed on disk and was read again."; }
std::string deletedNotice(const std::string& name) {
  return name + " was deleted on disk. Its last reading stays loaded.";
}

}  // namespace

App::App(storage::SettingsStore store, IndexBuilder index)
    : state_(State{Workspace::empty(), storage::Default(), false}),
      store_(std::move(store)),
      indexBuilder_(std::move(index)),
      settle_(std::make_shared<SettleQueue>(watchQuiet, [this](const std::string& path) { return reread(path); })) {}

App::~App() { settle_->close(); }

void App::claimBusy() {
  auto state = state_.write();
  if (state->busy) throw OperationError(refusal::importRunning);
  state->busy = true;
}

App::Refresh App::refresh(const SharedFile& file) {
  const config::Document& old = file->document();
  if (goneFromDisk(old.Path)) return Refresh::deleted;
  config::Document doc = readDocument(old.Path, readingOf(state_.read()->prefs));
  const Totals now = totals();
  if (now.entries - old.Entries.size() + doc.Entries.size() > limits::entries ||
      now.bytes - std::size_t(old.SourceBytes) + std::size_t(doc.SourceBytes) > limits::sourceBytes) {
    return Refresh::overLimit;
  }
  auto fresh = std::make_shared<const LoadedFile>(file->id(), std::move(doc), indexBuilder_);
  Snapshot before;  // let go after the lock, as Remove does
  {
    auto state = state_.write();
    if (Snapshot after = state->files->replaced(std::move(fresh))) before = std::exchange(state->files, after);
  }
  return Refresh::replaced;
}

void App::tell(Refresh outcome, const LoadedFile& file) const {
  if (outcome == Refresh::deleted) emit("notice", deletedNotice(file.document().Name));
  if (outcome == Refresh::overLimit) emit("notice", limits::notice);
}

std::vector<config::Summary> App::Reload(const std::string& id) {
  SharedFile file;
  const Snapshot files = snapshot();
  for (const SharedFile& loaded : *files) {
    if (loaded->id() == id) {
      file = loaded;
      break;
    }
  }
  if (!file) throw OperationError(refusal::chooseLoadedFile);
  claimBusy();
  BusyGuard guard(state_);
  tell(refresh(file), *file);
  return Files();
}

std::vector<config::Summary> App::ReloadAll() {
  claimBusy();
  BusyGuard guard(state_);
  // Nothing else adds or removes files while the mark is held.
  const Snapshot files = snapshot();
  for (const SharedFile& file : *files) tell(refresh(file), *file);
  return Files();
}

bool App::reread(const std::string& path) {
  {
    auto state = state_.write();
    if (state->busy) return false;
    state->busy = true;
  }
  BusyGuard guard(state_);
  const Snapshot files = snapshot();
  for (const SharedFile& file : *files) {
    if (file->document().Path != path) continue;
    const Refresh outcome = refresh(file);
    tell(outcome, *file);
    if (outcome == Refresh::replaced) {
      emit("notice", changedNotice(file->document().Name));
      emit("files", file->id());
    }
    break;
  }
  return true;
}

void App::rewatch() {
  Shell* s = shell();
  if (s == nullptr) return;
  std::lock_guard order(watching_);
  s->watch(loadedPaths(), [queue = std::weak_ptr(settle_)](const std::string& path) {
    if (const auto held = queue.lock()) held->touch(path);
  });
}

}  // namespace varnel::app
