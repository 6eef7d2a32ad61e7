// App's import: collecting paths, reading and parsing each file without the
// lock, and adding the documents one by one under it.
#include <sys/stat.h>

#include "app/app.h"
#include "app/busy_guard.h"
#include "app/folder_walk.h"
#include "app/limits.h"
#include "app/source_file.h"
#include "storage/file_identity.h"

namespace varnel::app {

namespace {

std::string noConfigurationFiles(const std::string& folder) {
  // Falls back to the expanded path when it cannot be made absolute.
  return "No configuration files in " + absolutePath(folder).value_or(folder) + ".";
}

std::string progress(std::size_t position, std::size_t count) {
  return "Imported " + std::to_string(position) + " / " + std::to_string(count) + " files";
}

MessageRequest recursiveScanQuestion() {
  return {"question",
          "Recursive folder scan",
          "Scan subfolders too? Hidden, dependency, VCS and linked directories are skipped. Import stops at 500 files.",
          {"Scan", "Cancel"},
          "Cancel",
          "Cancel"};
}

}  // namespace

std::vector<std::string> App::collect(const std::vector<std::string>& given, const storage::Settings& prefs,
                                      bool& limit) {
  Collection collection;
  for (const std::string& typed : given) {
    const std::string path = homeExpanded(typed);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      collection.paths.push_back(path);  // reading it gives the unreadable-file document
    } else if (S_ISLNK(info.st_mode)) {
      continue;
    } else if (S_ISDIR(info.st_mode)) {
      if (prefs.Recursive) {
        std::string answer;
        try {
          answer = shell() != nullptr ? shell()->message(recursiveScanQuestion()) : "Cancel";
        } catch (const ShellError&) {
        }
        // Any answer but Scan skips the folder, and so does getting none at all from a missing or
        // failing shell.
        if (answer != "Scan") continue;
      }
      const std::size_t before = collection.paths.size();
      walkFolder(path, prefs.Recursive, collection);
      // No notice once a bound has stopped collection, since finishImport then reports the limit
      // instead.
      if (collection.paths.size() == before && !collection.limit) emit("notice", noConfigurationFiles(path));
    } else {
      collection.paths.push_back(path);
    }
  }
  // Named files bypass the walk's path bound, so the list is cut here: 503 collected paths keep
  // the first 500.
  if (collection.paths.size() > limits::importPaths) {
    collection.paths.resize(limits::importPaths);
    collection.limit = true;
  }
  limit = collection.limit;
  return collection.paths;
}

App::Totals App::totals() const {
  const Snapshot files = snapshot();
  Totals t;
  t.documents = files->size();
  for (const SharedFile& file : *files) {
    const config::Document& doc = file->document();
    t.entries += doc.Entries.size();
    t.bytes += std::size_t(doc.SourceBytes);
  }
  return t;
}

// The file's index is left to the first view that needs it.
void App::add(config::Document doc, const std::string& absolute) {
  // Built before the write lock is taken, so the lock covers only the list update and the
  // recent-paths change.
  auto file = std::make_shared<const LoadedFile>(documentID(absolute), std::move(doc), indexBuilder_);
  auto state = state_.write();
  state->files = state->files->with(std::move(file));
  if (state->prefs.RememberRecent) {
    // Moves this path to the front of Recent, dropping its earlier place and capping at maxRecent:
    // [b, a, c] with a added gives [a, b, c].
    std::vector<std::string> recent{absolute};
    for (const std::string& path : state->prefs.Recent) {
      if (path != absolute && recent.size() < storage::maxRecent) recent.push_back(path);
    }
    state->prefs.Recent = std::move(recent);
  }
}

void App::finishImport(bool limit) {
  {
    // settingsWrites_ keeps settings saves one at a time; prefs are copied under a shared lock and
    // written without holding state_.
    std::lock_guard writing(settingsWrites_);
    const storage::Settings prefs = state_.read()->prefs;
    if (prefs.RememberRecent) store_.Save(prefs);  // a failure here is not the import's
  }
  if (limit) emit("notice", limits::notice);
}

std::vector<config::Summary> App::LoadPaths(const std::vector<std::string>& paths) {
  storage::Settings prefs;
  {
    auto state = state_.write();
    // Testing and setting busy under one write lock keeps a second import from starting; a refused
    // call builds no guard, so the running import's mark stays.
    if (state->busy) throw OperationError(refusal::importRunning);
    state->busy = true;
    prefs = state->prefs;
  }
  BusyGuard guard(state_);

  bool limit = false;
  const std::vector<std::string> collected = collect(paths, prefs, limit);
  // Only this import adds documents, and nothing removes any while it runs.
  storage::FileSet loaded(loadedPaths());
  for (std::size_t i = 0; i < collected.size(); ++i) {
    const std::optional<std::string> absolute = absolutePath(collected[i]);
    // loaded grows as files are added, so a path named twice, or found again by a walk, is read
    // only once.
    if (!absolute || loaded.contains(*absolute)) continue;
    const Totals before = totals();
    // The bounds are tested before reading; >= means a workspace at exactly 500 documents takes no
    // more.
    if (before.documents >= limits::documents || before.entries >= limits::entries ||
        before.bytes >= limits::sourceBytes) {
      limit = true;
      break;
    }
    config::Document doc = readDocument(*absolute);
    // A file that would pass the entry or byte bound is read but not added: 249,990 entries plus
    // 20 exceeds 250,000 and ends the import.
    if (before.entries + doc.Entries.size() > limits::entries ||
        before.bytes + std::size_t(doc.SourceBytes) > limits::sourceBytes) {
      limit = true;
      break;
    }
    add(std::move(doc), *absolute);
    loaded.add(*absolute);
    // Position is the index in collected, so skipped paths leave gaps: after skipping the second
    // path, the third reports 3 / n.
    emit("progress", progress(i + 1, collected.size()));
  }
  finishImport(limit);
  rewatch();
  return Files();
}

std::vector<config::Summary> App::AddFiles() {
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  const std::vector<std::string> chosen = s->openFiles(
      "Choose configuration files", {{"Configuration files", "*.env;*.json;*.yaml;*.yml;*.toml;*.ini;.env;.env.*"},
                                     {"All files (for .env variants)", "*"}});
  // An empty choice still runs LoadPaths, which may save the settings and returns the current
  // files.
  return LoadPaths(chosen);
}

std::vector<config::Summary> App::AddFolder() {
  Shell* s = shell();
  if (s == nullptr) throw OperationError("the window is not ready");
  const std::string folder = s->openFolder("Choose configuration folder");
  // An empty answer returns the current files without importing.
  if (folder.empty()) return Files();
  return LoadPaths({folder});
}

}  // namespace varnel::app
