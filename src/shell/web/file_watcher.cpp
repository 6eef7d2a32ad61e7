/*
 * Reports changes to a chosen set of files through the FileChanged callback, watching their
 * folders with inotify on a thread of its own. watch() replaces the file set and the callback, and
 * adds or removes folder watches to match. run() polls the inotify descriptor and an eventfd; the
 * destructor writes to the eventfd to end the thread.
 */
#include "shell/web/file_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace varnel::shell::web {

namespace {

// Every way a file in the folder can come to hold other bytes, or go.
constexpr std::uint32_t folderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "/notes/a.txt" gives "/notes". In "/a.txt" the slash is at 0, so the folder is "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const char* name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
}

}  // namespace

FileWatcher::~FileWatcher() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (inotify_ >= 0) ::close(inotify_);
  if (wake_ >= 0) ::close(wake_);
}

void FileWatcher::start() {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (inotify_ >= 0 && wake_ >= 0) thread_ = std::thread([this] { run(); });
}

void FileWatcher::watch(const std::vector<std::string>& paths, app::Shell::FileChanged changed) {
  std::lock_guard lock(mu_);
  // The descriptors and the thread start with the first non-empty list. If either descriptor
  // fails, watching does nothing.
  if (inotify_ < 0 && !paths.empty()) start();
  if (inotify_ < 0) return;
  files_ = std::set<std::string>(paths.begin(), paths.end());
  changed_ = std::move(changed);
  std::set<std::string> wanted;
  for (const std::string& path : files_) wanted.insert(folderOf(path));
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (wanted.contains(it->first)) {
      ++it;
      continue;
    }
    ::inotify_rm_watch(inotify_, it->second);
    byWatch_.erase(it->second);
    it = folders_.erase(it);
  }
  for (const std::string& folder : wanted) {
    if (folders_.contains(folder)) continue;
    const int wd = ::inotify_add_watch(inotify_, folder.c_str(), folderEvents | IN_ONLYDIR);
    // A folder that cannot be watched, such as one that does not exist, is skipped without an
    // error.
    if (wd < 0) continue;
    folders_[folder] = wd;
    byWatch_[wd] = folder;
  }
}

void FileWatcher::dispatch(int folder, const char* name) {
  app::Shell::FileChanged changed;
  std::string path;
  {
    std::lock_guard lock(mu_);
    const auto found = byWatch_.find(folder);
    if (found == byWatch_.end()) return;
    path = joined(found->second, name);
    if (!files_.contains(path)) return;
    changed = changed_;
  }
  // The callback runs outside the lock, so it may call watch(). Several event kinds can match one
  // save, so the same path may be reported more than once.
  if (changed) changed(path);
}

void FileWatcher::run() {
  alignas(inotify_event) std::array<char, 16384> buffer{};
  std::array<pollfd, 2> fds{pollfd{inotify_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
  while (true) {
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if ((fds[1].revents & POLLIN) != 0) return;
    const ssize_t got = ::read(inotify_, buffer.data(), buffer.size());
    for (ssize_t at = 0; got > 0 && at < got;) {
      inotify_event event;
      // The entry is copied out rather than cast. Its name follows the struct, and len counts the
      // name with its padding, so adding both sizes reaches the next entry.
      std::memcpy(&event, buffer.data() + at, sizeof event);
      // Entries without a name are about the folder itself and are skipped.
      if (event.len > 0) dispatch(event.wd, buffer.data() + at + sizeof(inotify_event));
      at += ssize_t(sizeof(inotify_event) + event.len);
    }
  }
}

}  // namespace varnel::shell::web
