// The browser mode's inotify watcher: writes, saves by renaming over and
// deletions of a watched file are reported as its path; other files in its
// folder are not, nor files no longer watched.
#include "shell/web/file_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "temp_folder.h"

namespace varnel::shell::web {
namespace {

using namespace std::chrono_literals;

class Reports {
 public:
  app::Shell::FileChanged listener() {
    return [this](const std::string& path) {
      std::lock_guard lock(mu_);
      paths_.push_back(path);
      changed_.notify_all();
    };
  }
  // Waits, a few seconds at most, for a report of `path`.
  bool awaitFor(const std::string& path) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, 5s, [&] { return std::find(paths_.begin(), paths_.end(), path) != paths_.end(); });
  }
  std::vector<std::string> taken() {
    std::lock_guard lock(mu_);
    return std::exchange(paths_, {});
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::string> paths_;
};

TEST(FileWatcher, ReportsWritesRenamesAndDeletionsOfWatchedFilesOnly) {
  const test::TempFolder folder;
  const std::string watched = folder.write("app.env", "A=1\n");
  const std::string other = folder.write("other.env", "B=1\n");
  Reports reports;
  FileWatcher watcher;
  watcher.watch({watched}, reports.listener());

  folder.write("other.env", "B=2\n");
  folder.write("app.env", "A=2\n");
  ASSERT_TRUE(reports.awaitFor(watched)) << "a write";
  for (const std::string& path : reports.taken()) EXPECT_EQ(path, watched);

  std::filesystem::rename(folder.write("app.env.new", "A=3\n"), watched);
  ASSERT_TRUE(reports.awaitFor(watched)) << "a save by renaming over";
  reports.taken();
  std::filesystem::remove(watched);
  ASSERT_TRUE(reports.awaitFor(watched)) << "a deletion";
  reports.taken();

  watcher.watch({other}, reports.listener());
  folder.write("app.env", "A=4\n");
  folder.write("other.env", "B=3\n");
  ASSERT_TRUE(reports.awaitFor(other));
  for (const std::string& path : reports.taken()) EXPECT_EQ(path, other) << "no longer watched";
}

}  // namespace
}  // namespace varnel::shell::web
