// Start-up and the settings operations of App.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app/app.h"
#include "app/scripted_shell.h"
#include "settings_store_in.h"
#include "temp_folder.h"
#include "test_support.h"

namespace varnel::app {
namespace {

// The single notice start-up gives when a settings file exists but cannot be read or used.
constexpr const char* settingsNotice = "Settings were unreadable. Safe defaults are active.";

// Each test starts the App itself, so it can first write a settings file or call in before
// start-up.
class Preferences : public ::testing::Test {
 protected:
  std::string file() const { return config / "KESTRAVEN/Varnel/settings.json"; }
  // The file is written before startup, so start-up reads exactly this text.
  void startWith(const std::string& text) {
    config.write("KESTRAVEN/Varnel/settings.json", text);
    app.startup(shell);
  }
  std::vector<std::pair<std::string, std::string>> notices() const { return shell.events(); }

  test::TempFolder config;
  ScriptedShell shell;
  App app{test::settingsStoreIn(config.path())};
};

TEST_F(Preferences, MissingFileMeansDefaultsWithoutNotice) {
  app.startup(shell);
  EXPECT_EQ(app.GetSettings(), storage::Default());
  EXPECT_TRUE(notices().empty());
}

// A stored false for maskSensitive is not taken, and the value in force stays true. The other
// recognised fields load as written.
TEST_F(Preferences, UsableFileIsInForce) {
  startWith(R"({"theme": "system", "rememberRecent": true, "recent": ["/a.env"], "maskSensitive": false})");
  const storage::Settings s = app.GetSettings();
  EXPECT_EQ(s.Theme, "system");
  EXPECT_EQ(s.Recent, std::vector<std::string>{"/a.env"});
  EXPECT_TRUE(s.MaskSensitive);
  EXPECT_TRUE(notices().empty());
}

// Files loaded after the preference changes are read with it.
TEST_F(Preferences, SecretDetectionReadsTheFilesLoadedAfterwards) {
  // With precise detection, TOKEN_TTL is not marked secret. After a switch to broad, the same key
  // in a file loaded later is marked secret.
  startWith(R"({"secretDetection": "precise"})");
  test::TempFolder files;
  const std::string env = files.write(".env", "TOKEN_TTL=3600\n");
  app.LoadPaths({env});
  EXPECT_FALSE((*app.snapshot()->begin())->document().Entries.front().Secret);
  // Only SecretDetection is set; fields left empty keep their current values.
  SettingsChange broad;
  broad.SecretDetection = "broad";
  app.SaveSettings(broad);
  EXPECT_EQ(app.GetSettings().SecretDetection, "broad");
  const std::string again = files.write("b/.env", "TOKEN_TTL=3600\n");
  app.LoadPaths({again});
  // The file loaded second is the last entry in the snapshot.
  EXPECT_TRUE((*(app.snapshot()->end() - 1))->document().Entries.front().Secret);
}

// An unknown theme, a theme of the wrong type, broken JSON and an empty file each give the
// defaults and exactly one notice. Each case has its own folder, shell and App, so notices do not
// pile up.
TEST_F(Preferences, UnusableFilesGiveDefaultsAndOneNotice) {
  for (const std::string text : {R"({"theme": "neon"})", R"({"theme": 1})", "{", ""}) {
    test::TempFolder folder;
    folder.write("KESTRAVEN/Varnel/settings.json", text);
    ScriptedShell fresh;
    App app{test::settingsStoreIn(folder.path())};
    app.startup(fresh);
    EXPECT_EQ(app.GetSettings(), storage::Default()) << text;
    EXPECT_EQ(fresh.events(), (std::vector<std::pair<std::string, std::string>>{{"notice", settingsNotice}})) << text;
  }
}

// Failing to read the file at all gives the same notice as bad content.
TEST_F(Preferences, UnreadableFileGivesTheNotice) {
  std::filesystem::create_directories(file());  // a folder where the file should be: reading fails
  app.startup(shell);
  EXPECT_EQ(notices().size(), 1u);
}

// SaveSettings keeps the recent list in force and ignores the one it receives. A MaskSensitive of
// false is not taken either, while ExportFormat is saved to the file.
TEST_F(Preferences, SaveSettingsKeepsRecentInForceAndIgnoresTheReceivedOne) {
  startWith(R"({"rememberRecent": true, "recent": ["/kept.env"]})");
  storage::Settings received = app.GetSettings();
  received.Recent = {"/from/page.env"};
  received.MaskSensitive = false;
  received.ExportFormat = "txt";
  app.SaveSettings(received);
  EXPECT_EQ(app.GetSettings().Recent, std::vector<std::string>{"/kept.env"});
  EXPECT_TRUE(app.GetSettings().MaskSensitive);
  EXPECT_NE(test::readFile(file()).find("\"exportFormat\": \"txt\""), std::string::npos);

  // Turning remembering off empties the list, and turning it back on does not restore it.
  received.RememberRecent = false;
  app.SaveSettings(received);
  EXPECT_TRUE(app.GetSettings().Recent.empty());
  received.RememberRecent = true;
  app.SaveSettings(received);
  EXPECT_TRUE(app.GetSettings().Recent.empty()) << "switching back on starts from an empty list";
}

// Fields left empty keep their current values, so a theme change keeps the export format,
// remembering and the recent list, both in memory and in the file.
TEST_F(Preferences, ChangeWithoutRememberKeepsTheRecentList) {
  startWith(R"({"rememberRecent": true, "recent": ["/kept.env"], "exportFormat": "json"})");
  app.SaveSettings(SettingsChange{.Theme = "system", .RememberRecent = {}, .ExportFormat = {}, .Recursive = {}, .ExtendedReading = {}});
  const storage::Settings s = app.GetSettings();
  EXPECT_EQ(s.Theme, "system");
  EXPECT_EQ(s.ExportFormat, "json");
  EXPECT_TRUE(s.RememberRecent);
  EXPECT_EQ(s.Recent, std::vector<std::string>{"/kept.env"});
  EXPECT_NE(test::readFile(file()).find("/kept.env"), std::string::npos);
}

// The desktop window reads the settings file while the page loads: a page
// that asks or saves first must meet the file's preferences, not the
// defaults they are about to replace.
TEST_F(Preferences, SettingsCallsWaitForStartUp) {
  config.write("KESTRAVEN/Varnel/settings.json", R"({"rememberRecent": true, "recent": ["/kept.env"]})");
  // Both calls start on other threads before startup, the way a page may call while the window is
  // still loading.
  auto early = std::async(std::launch::async, [this] { return app.GetSettings(); });
  auto save = std::async(std::launch::async, [this] { app.SaveSettings(SettingsChange{.Theme = "system", .RememberRecent = {}, .ExportFormat = {}, .Recursive = {}, .ExtendedReading = {}}); });
  // GetSettings is still blocked 100 ms later, showing that it waits for startup.
  EXPECT_EQ(early.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "no answer before start-up";
  app.startup(shell);
  EXPECT_EQ(early.get().Recent, std::vector<std::string>{"/kept.env"});
  // The early save is applied on top of the file's preferences, so the theme changes and the
  // recent list survives in memory and on disk.
  save.get();
  EXPECT_EQ(app.GetSettings().Theme, "system");
  EXPECT_EQ(app.GetSettings().Recent, std::vector<std::string>{"/kept.env"});
  EXPECT_NE(test::readFile(file()).find("/kept.env"), std::string::npos) << "the file keeps its recent list";
}

// A rejected export format throws OperationError and leaves both the preferences in force and the
// file exactly as they were. "html" comes from the defaults.
TEST_F(Preferences, InvalidSaveChangesNothing) {
  startWith(R"({"theme": "system"})");
  const std::string before = test::readFile(file());
  storage::Settings received = app.GetSettings();
  received.ExportFormat = "pdf";
  try {
    app.SaveSettings(received);
    FAIL();
  } catch (const OperationError& e) {
    EXPECT_STREQ(e.what(), "invalid export format");
  }
  EXPECT_EQ(app.GetSettings().ExportFormat, "html");
  EXPECT_EQ(test::readFile(file()), before);
}

TEST_F(Preferences, UnwritableFolder) {
  startWith(R"({"rememberRecent": true, "recent": ["/a.env"]})");
  // A plain file where the settings folder belongs makes every write fail.
  std::filesystem::remove_all(config / "KESTRAVEN");
  config.write("KESTRAVEN", "a file where the folder should be");
  storage::Settings received = app.GetSettings();
  received.Theme = "system";
  EXPECT_THROW(app.SaveSettings(received), OperationError);
  // "dark" is the theme from the defaults, since the file set none.
  EXPECT_EQ(app.GetSettings().Theme, "dark") << "prefs stay as they were";

  // ClearRecent throws because the write fails, but the list in memory is emptied anyway.
  EXPECT_THROW(app.ClearRecent(), OperationError);
  EXPECT_TRUE(app.GetSettings().Recent.empty()) << "the list is emptied all the same";
}

// Another program holding the file up (its writer's lock taken, and the file
// a pipe nobody reads) delays only the save itself: the preferences, the list
// and the workspace's exclusive operations stay available meanwhile.
TEST_F(Preferences, AHeldUpSaveHoldsUpNothingElse) {
  app.startup(shell);
  std::filesystem::create_directories(config / "KESTRAVEN/Varnel");
  // The settings path becomes a FIFO, so a writer opening it blocks until some reader opens the
  // other end.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  const int lock = ::open((config / "KESTRAVEN/Varnel/settings.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  // Holding this lock exclusively stalls the save before it writes.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  storage::Settings received = app.GetSettings();
  received.Theme = "system";
  auto saving = std::async(std::launch::async, [&] { app.SaveSettings(received); });
  ASSERT_EQ(saving.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "the save was held up";
  // On another thread, a file list, a Remove of an unknown ID and a settings read must all finish
  // within two seconds while the save is stuck.
  auto others = std::async(std::launch::async, [&] {
    app.Files();
    app.Remove("not-loaded");
    return app.GetSettings().Theme;
  });
  const bool answered = others.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  EXPECT_TRUE(answered) << "the workspace waited for the settings file";
  ::close(lock);
  const int reader = ::open(file().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // frees a writer stuck on the pipe
  saving.get();
  if (reader >= 0) ::close(reader);
  // If the other calls timed out, get() would block, so their answer is read only when it is
  // ready.
  if (answered) {
    // During the stall the theme is still "dark": the new value takes effect only once written.
    EXPECT_EQ(others.get(), "dark") << "a save changes the preferences once written";
  }
  EXPECT_EQ(app.GetSettings().Theme, "system");
}

// Saves, clears and imports racing one another: the file ends with the
// preferences in force, whichever came last.
TEST_F(Preferences, TheFileEndsWithThePreferencesInForce) {
  app.startup(shell);
  test::TempFolder files;
  std::vector<std::string> paths;
  for (int i = 0; i < 24; ++i) paths.push_back(files.write("f" + std::to_string(i) + ".env", "A=1\n"));
  // Each of five rounds runs three settings writers and one importer at the same time.
  for (int round = 0; round < 5; ++round) {
    std::vector<std::jthread> callers;
    for (int t = 0; t < 3; ++t) {
      callers.emplace_back([&, t] {
        for (int i = 0; i < 8; ++i) {
          storage::Settings s = app.GetSettings();
          s.Theme = (i + t) % 2 == 0 ? "dark" : "system";
          s.ExportFormat = t == 0 ? "json" : "txt";
          s.RememberRecent = (i + round) % 3 != 0;
          app.SaveSettings(s);
          // i % 4 == t makes each writer clear the list twice a round: i = 0 and 4 for t = 0, 1
          // and 5 for t = 1, 2 and 6 for t = 2.
          if (i % 4 == t) app.ClearRecent();
        }
      });
    }
    // The importer loads 24 files one at a time, which feeds the recent list whenever remembering
    // is on, then empties the workspace.
    callers.emplace_back([&] {
      for (const std::string& path : paths) app.LoadPaths({path});
      app.Clear();
    });
    // Clearing the vector joins all four jthreads, so the round's calls are all done before the
    // file is compared.
    callers.clear();
    storage::Settings inForce = app.GetSettings();
    // The in-force list is trimmed to maxRecent before encoding, since the file holds at most that
    // many paths.
    if (inForce.Recent.size() > storage::maxRecent) inForce.Recent.resize(storage::maxRecent);
    // After the calls settle, the file must equal, byte for byte, the encoding of what GetSettings
    // reports.
    EXPECT_EQ(test::readFile(file()), storage::encodeSettings(inForce)) << "round " << round;
  }
}

}  // namespace
}  // namespace varnel::app
