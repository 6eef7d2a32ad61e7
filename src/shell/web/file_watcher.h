// Watches files for the browser mode with inotify. It watches the folder of
// each file rather than the file itself, so that a file an editor saves by
// writing a new one and renaming it over the old, or one deleted and made
// again, is still followed, and it reports each change as the file's path.
// One thread of its own, started with the first files to watch, reads the
// events; a folder that cannot be watched is passed over.
//
// Thread-safe: watch() may be called from any thread, and the listener is
// called on the watcher's thread.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"

namespace varnel::shell::web {

class FileWatcher {
 public:
  FileWatcher() = default;
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Follows these absolute paths instead of the ones before.
  void watch(const std::vector<std::string>& paths, app::Shell::FileChanged changed);

 private:
  void start();
  void run();
  void dispatch(int folder, const char* name);

  std::mutex mu_;
  int inotify_ = -1;
  int wake_ = -1;                        // an eventfd that ends the thread
  std::map<std::string, int> folders_;   // folder path → watch descriptor
  std::map<int, std::string> byWatch_;   // and back
  std::set<std::string> files_;
  app::Shell::FileChanged changed_;
  std::thread thread_;
};

}  // namespace varnel::shell::web
