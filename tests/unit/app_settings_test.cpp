// Start-up and the settings operations of App.
#include <gtest/gtest.h>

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

constexpr const char* settingsNotice = "Settings were unreadable. Safe defaults are active.";

class Preferences : public ::testing::Test {
 protected:
  std::string file() const { return config / "KESTRAVEN/Varnel/settings.json"; }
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

TEST_F(Preferences, UsableFileIsInForce) {
  startWith(R"({"theme": "system", "rememberRecent": true, "recent": ["/a.env"], "maskSensitive": false})");
  const storage::Settings s = app.GetSettings();
  EXPECT_EQ(s.Theme, "system");
  EXPECT_EQ(s.Recent, std::vector<std::string>{"/a.env"});
  EXPECT_TRUE(s.MaskSensitive);
  EXPECT_TRUE(notices().empty());
}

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

TEST_F(Preferences, UnreadableFileGivesTheNotice) {
  std::filesystem::create_directories(file());  // a folder where the file should be: reading fails
  app.startup(shell);
  EXPECT_EQ(notices().size(), 1u);
}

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

  received.RememberRecent = false;
  app.SaveSettings(received);
  EXPECT_TRUE(app.GetSettings().Recent.empty());
  received.RememberRecent = true;
  app.SaveSettings(received);
  EXPECT_TRUE(app.GetSettings().Recent.empty()) << "switching back on starts from an empty list";
}

TEST_F(Preferences, ChangeWithoutRememberKeepsTheRecentList) {
  startWith(R"({"rememberRecent": true, "recent": ["/kept.env"], "exportFormat": "json"})");
  app.SaveSettings(SettingsChange{.Theme = "system", .RememberRecent = {}, .ExportFormat = {}, .Recursive = {}});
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
  auto early = std::async(std::launch::async, [this] { return app.GetSettings(); });
  auto save = std::async(std::launch::async, [this] { app.SaveSettings(SettingsChange{.Theme = "system", .RememberRecent = {}, .ExportFormat = {}, .Recursive = {}}); });
  EXPECT_EQ(early.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "no answer before start-up";
  app.startup(shell);
  EXPECT_EQ(early.get().Recent, std::vector<std::string>{"/kept.env"});
  save.get();
  EXPECT_EQ(app.GetSettings().Theme, "system");
  EXPECT_EQ(app.GetSettings().Recent, std::vector<std::string>{"/kept.env"});
  EXPECT_NE(test::readFile(file()).find("/kept.env"), std::string::npos) << "the file keeps its recent list";
}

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
  std::filesystem::remove_all(config / "KESTRAVEN");
  config.write("KESTRAVEN", "a file where the folder should be");
  storage::Settings received = app.GetSettings();
  received.Theme = "system";
  EXPECT_THROW(app.SaveSettings(received), OperationError);
  EXPECT_EQ(app.GetSettings().Theme, "dark") << "prefs stay as they were";

  EXPECT_THROW(app.ClearRecent(), OperationError);
  EXPECT_TRUE(app.GetSettings().Recent.empty()) << "the list is emptied all the same";
}

}  // namespace
}  // namespace varnel::app
