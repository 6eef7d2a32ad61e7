// Loaded files read again: by the page's Reload, and by the shell's watcher
// once a change on disk settles.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "app/scripted_shell.h"
#include "loaded_app.h"

namespace varnel::app {
namespace {

using Strings = std::vector<std::string>;
using Event = std::pair<std::string, std::string>;
using namespace std::chrono_literals;

class Reloads : public test::LoadedApp<ScriptedShell> {
 protected:
  std::string value(const std::string& id, const std::string& key) {
    for (const config::Entry& e : app.Inspect(id, config::Query{0, 0, key, "", true}).Entries) {
      if (e.Key == key) return std::string(e.Value);
    }
    return "(absent)";
  }

  std::vector<Event> eventsNamed(const std::string& name) const {
    std::vector<Event> out;
    for (const Event& e : shell.events()) {
      if (e.first == name) out.push_back(e);
    }
    return out;
  }

  // Waits, a few seconds at most, until `count` events of this name came.
  bool awaitEvents(const std::string& name, std::size_t count) const {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      if (eventsNamed(name).size() >= count) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  static Strings ids(const std::vector<config::Summary>& list) {
    Strings out;
    for (const auto& s : list) out.push_back(s.ID);
    return out;
  }
};

TEST_F(Reloads, ReloadKeepsTheIDAndThePlace) {
  const std::string a = load("a.env", "A=1\n");
  const std::string b = load("b.json", R"({"B": 1})");
  const std::string c = load("c.env", "C=1\n");
  const Strings before = ids(app.Files());
  files.write("b.json", R"({"B": 2, "NEW": true})");
  files.write("c.env", "C=2\n");

  const std::vector<config::Summary> after = app.Reload(b);
  EXPECT_EQ(ids(after), before);
  EXPECT_EQ(after[1].Keys, 2);
  EXPECT_EQ(value(b, "B"), "2");
  EXPECT_EQ(value(c, "C"), "1") << "only the file asked for";

  app.ReloadAll();
  EXPECT_EQ(ids(app.Files()), before);
  EXPECT_EQ(value(c, "C"), "2");
  EXPECT_EQ(value(a, "A"), "1");

  files.write("a.env", "A=1\nA=2\n{");
  EXPECT_FALSE(app.Reload(a).front().Valid) << "the new reading, errors and all";
  EXPECT_EQ(refusal([&] { app.Reload("0123456789abcdef"); }), "choose a loaded file");
}

TEST_F(Reloads, FileDeletedOnDiskKeepsItsLastDocument) {
  const std::string id = load("app.env", "PORT=1\n");
  std::filesystem::remove(files / "app.env");
  app.Reload(id);
  EXPECT_EQ(value(id, "PORT"), "1");
  ASSERT_EQ(eventsNamed("notice").size(), 1u);
  EXPECT_EQ(eventsNamed("notice")[0].second, "app.env was deleted on disk. Its last reading stays loaded.");

  shell.reportChange(files / "app.env");
  ASSERT_TRUE(awaitEvents("notice", 2));
  EXPECT_EQ(eventsNamed("notice")[1].second, "app.env was deleted on disk. Its last reading stays loaded.");
  EXPECT_TRUE(eventsNamed("files").empty());
  EXPECT_EQ(value(id, "PORT"), "1");
}

TEST_F(Reloads, WatchedFilesFollowTheWorkspace) {
  const std::string a = load("a.env", "A=1\n");
  load("b.env", "B=1\n");
  EXPECT_EQ(shell.watched(), (Strings{files / "a.env", files / "b.env"}));
  app.Remove(a);
  EXPECT_EQ(shell.watched(), (Strings{files / "b.env"}));
  app.Clear();
  EXPECT_TRUE(shell.watched().empty());
}

TEST_F(Reloads, FileRewrittenFiftyTimesInASecondIsReadOnceItSettles) {
  const std::string id = load("app.env", "N=0\n");
  load("other.env", "N=0\n");
  // A machine busy enough to stall this loop for most of the quiet period
  // ends the burst itself; the coalescing cannot be judged from such a run.
  auto last = std::chrono::steady_clock::now();
  auto longestGap = std::chrono::steady_clock::duration::zero();
  for (int i = 1; i <= 50; ++i) {
    files.write("app.env", "N=" + std::to_string(i) + "\n");
    shell.reportChange(files / "app.env");
    const auto now = std::chrono::steady_clock::now();
    longestGap = std::max(longestGap, now - last);
    last = now;
    std::this_thread::sleep_for(20ms);
  }
  if (longestGap > 200ms) GTEST_SKIP() << "the burst stalled for " << (longestGap / 1ms) << " ms";
  ASSERT_TRUE(awaitEvents("files", 1));
  EXPECT_EQ(value(id, "N"), "50");
  // Long enough for a second reading, were one still due.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(eventsNamed("files"), (std::vector<Event>{{"files", id}}));
  EXPECT_EQ(eventsNamed("notice"), (std::vector<Event>{{"notice", "app.env changed on disk and was read again."}}));
  EXPECT_EQ(ids(app.Files()).front(), id);
}

// Views run while one file is read again and again; each sees one whole
// document, old or new. Meant for the thread sanitizer too.
TEST_F(Reloads, ReloadRacesViews) {
  const std::string a = load("a.env", "A=0\nB=0\n");
  load("b.env", "A=0\n");
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  auto viewer = [&] {
    while (!done) {
      const config::Comparison c = app.Compare(config::Query{0, 0, "", "", true});
      if (c.Rows.size() != 2 || c.Rows[0].Cells.size() != 2) ++torn;
      const config::DocumentView v = app.Inspect(a, config::Query{0, 0, "", "", true});
      if (v.Entries.size() != 2 || v.Entries[0].Value != v.Entries[1].Value) ++torn;
    }
  };
  std::thread v1(viewer), v2(viewer);
  for (int i = 1; i <= 40; ++i) {
    const std::string n = std::to_string(i);
    // Replaced whole, as editors save, so that no reading sees half a file.
    std::filesystem::rename(files.write("a.new", "A=" + n + "\nB=" + n + "\n"), files / "a.env");
    if (i % 2 == 0) {
      app.Reload(a);
    } else {
      app.ReloadAll();
    }
  }
  done = true;
  v1.join();
  v2.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(value(a, "B"), "40");
}

}  // namespace
}  // namespace varnel::app
