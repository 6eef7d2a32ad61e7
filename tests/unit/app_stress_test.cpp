// Many callers at once: imports, views, removals and settings saves from
// several threads. Run under ThreadSanitizer by scripts/test; here it checks
// that nothing but the documented refusals fails and that the workspace
// invariants hold afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "app/app.h"
#include "app/scripted_shell.h"
#include "model/text.h"
#include "temp_folder.h"

namespace varnel::app {
namespace {

// Only the two refusal texts tied to a running import count as expected. Any other OperationError
// message is tallied as unexpected.
bool isRefusal(const std::string& text) { return text == refusal::importRunning || text == refusal::waitForImport; }

TEST(AppStress, ConcurrentCallersKeepTheWorkspaceSound) {
  test::TempFolder files, config;
  ScriptedShell shell;
  // The settings store resolves to the temporary config folder, so settings saves from the workers
  // land there and not in a real profile.
  App app{storage::SettingsStore([&](std::string&) -> std::optional<std::string> { return config.path(); })};
  app.startup(shell);
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(
        files.write("f" + std::to_string(i) + ".json", R"({"password": "x", "n": )" + std::to_string(i) + "}"));
  }

  std::atomic<int> unexpected{0};
  // Catches OperationError so that the worker keeps going, and counts it only when its text is not
  // one of the two refusals. Any other exception type escapes the thread and ends the run.
  auto guarded = [&](auto&& op) {
    try {
      op();
    } catch (const OperationError& e) {
      if (!isRefusal(e.what())) ++unexpected;
    }
  };
  auto worker = [&](int seed) {
    for (int round = 0; round < 60; ++round) {
      // Offsetting by seed starts the six threads on different operations. For example, seed 2 in
      // round 3 gives 5, which takes the default branch.
      switch ((seed + round) % 6) {
        case 0:
          // Rounds 0 and 20 name the same path twice in one call. Round 5 loads f5 and f35.
          guarded([&] { app.LoadPaths({paths[std::size_t(round % 40)], paths[std::size_t((round * 7) % 40)]}); });
          break;
        case 1: guarded([&] { app.LoadPaths({files.path()}); }); break;
        case 2: guarded([&] { (void)app.Files(); }); break;
        case 3: {
          const auto list = app.Files();
          // The list is read outside the guard, so another thread may already have removed or
          // cleared that ID by the time Remove runs.
          if (!list.empty()) guarded([&] { app.Remove(list[std::size_t(round) % list.size()].ID); });
          break;
        }
        case 4: {
          storage::Settings s = app.GetSettings();
          s.RememberRecent = round % 2 == 0;
          s.Theme = round % 3 == 0 ? "system" : "dark";
          guarded([&] { app.SaveSettings(s); });
          break;
        }
        // Clear runs on rounds 0, 10, 20 and so on, and ClearRecent runs on every other round that
        // reaches this branch.
        default: guarded([&] { round % 10 == 0 ? app.Clear() : app.ClearRecent(); }); break;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) threads.emplace_back(worker, t);
  for (auto& t : threads) t.join();

  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_FALSE(app.beforeClose()) << "no import left running";
  std::set<std::string> folded;
  for (const auto& doc : app.documents()) {
    // Paths are compared after foldCase, so two loads of one file that differ only in letter case
    // are still flagged as a duplicate.
    EXPECT_TRUE(folded.insert(config::foldCase(doc->Path)).second) << "loaded twice: " << doc->Path;
    EXPECT_EQ(doc->ID.size(), 16u);
  }
  EXPECT_LE(folded.size(), 40u);
  const storage::Settings s = app.GetSettings();
  // Turning remembering off must leave no recent entries behind, whichever thread saved last.
  EXPECT_TRUE(s.RememberRecent || s.Recent.empty());
  EXPECT_LE(s.Recent.size(), 15u);
}

}  // namespace
}  // namespace varnel::app
