#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "child_process.h"
#include "storage/settings.h"
#include "settings_store_in.h"
#include "temp_folder.h"
#include "test_support.h"

namespace varnel::storage {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  test::TempFolder home;
  SettingsStore store = test::settingsStoreIn(home.path());
  std::string file() const { return home / "KESTRAVEN/Varnel/settings.json"; }
  void writeFile(const std::string& text) const { home.write("KESTRAVEN/Varnel/settings.json", text); }
};

TEST_F(SettingsFile, FreshSaveOfDefaultsWithRemembering) {
  Settings s = Default();
  s.RememberRecent = true;
  ASSERT_EQ(store.Save(s), std::nullopt);
  EXPECT_EQ(test::readFile(file()),
            "{\n"
            "  \"theme\": \"dark\",\n"
            "  \"maskSensitive\": true,\n"
            "  \"rememberRecent\": true,\n"
            "  \"exportFormat\": \"html\",\n"
            "  \"recursive\": false,\n"
            "  \"recent\": []\n"
            "}");
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((home / "KESTRAVEN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SettingsFile, RecentPathsOnTheirOwnLinesAndEscaped) {
  Settings s = Default();
  s.RememberRecent = true;
  s.Recent = {"/a/<b>&c.env", "/d\\e.json"};
  ASSERT_EQ(store.Save(s), std::nullopt);
  EXPECT_NE(test::readFile(file()).find("  \"recent\": [\n"
                                        "    \"/a/\\u003cb\\u003e\\u0026c.env\",\n"
                                        "    \"/d\\\\e.json\"\n"
                                        "  ]\n}"),
            std::string::npos);
}

TEST_F(SettingsFile, SaveNormalisesOnlyWhatIsWritten) {
  Settings s = Default();
  s.MaskSensitive = false;
  s.RememberRecent = true;
  for (int i = 0; i < 20; ++i) s.Recent.push_back("/p" + std::to_string(i));
  ASSERT_EQ(store.Save(s), std::nullopt);
  EXPECT_EQ(s.Recent.size(), 20u);
  const Loaded loaded = store.Load();
  EXPECT_TRUE(loaded.settings.MaskSensitive);
  EXPECT_EQ(loaded.settings.Recent.size(), 15u);

  s.RememberRecent = false;
  ASSERT_EQ(store.Save(s), std::nullopt);
  EXPECT_TRUE(store.Load().settings.Recent.empty());
}

TEST_F(SettingsFile, EveryThemeOfTheFormIsKept) {
  for (const std::string theme : {"dark", "light", "system"}) {
    Settings s = Default();
    s.Theme = theme;
    ASSERT_EQ(store.Save(s), std::nullopt) << theme;
    EXPECT_EQ(store.Load().settings.Theme, theme);
  }
}

TEST_F(SettingsFile, ValidationComesFirst) {
  Settings s = Default();
  s.Theme = "Dark";
  s.ExportFormat = "pdf";
  EXPECT_EQ(store.Save(s), "invalid theme");
  s.Theme = "system";
  EXPECT_EQ(store.Save(s), "invalid export format");
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsFile, TolerantReading) {
  struct Case {
    std::string text;
    Settings expected;
  };
  Settings remembered = Default();
  remembered.RememberRecent = true;
  remembered.Recent.assign(20, "/x");
  std::string twentyRecent = R"({"rememberRecent": true, "recent": ["/x")";
  for (int i = 1; i < 20; ++i) twentyRecent += R"(, "/x")";
  twentyRecent += "]}";
  Settings system = Default();
  system.Theme = "system";
  system.ExportFormat = "json";
  const std::vector<Case> cases = {
      {R"({"maskSensitive": false})", Default()},
      {R"({"rememberRecent": false, "recent": ["/a"]})", Default()},
      {twentyRecent, remembered},
      {R"({"THEME": "system", "ExportFormat": "json", "extra": {"nested": 1}})", system},
      {R"({"theme": "system", "Theme": "dark", "exportFormat": "json"})", system},
  };
  for (const auto& c : cases) {
    writeFile(c.text);
    const Loaded loaded = store.Load();
    EXPECT_EQ(loaded.error, std::nullopt) << c.text;
    EXPECT_EQ(loaded.settings, c.expected) << c.text;
  }
}

TEST_F(SettingsFile, UnusableFilesGiveDefaultsAndAFailure) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"theme": 3})", "settings could not be read"},
      {R"({"theme": "dark")", "settings could not be read"},
      {"", "settings could not be read"},
      {R"({} {})", "settings could not be read"},
      {R"([1])", "settings could not be read"},
      {R"({"recent": ["/a", 2]})", "settings could not be read"},
      {R"({"theme": "blue"})", "invalid theme"},
      {R"({"exportFormat": "pdf"})", "invalid export format"},
  };
  for (const auto& [text, failure] : cases) {
    writeFile(text);
    const Loaded loaded = store.Load();
    EXPECT_EQ(loaded.error, failure) << text;
    EXPECT_EQ(loaded.settings, Default()) << text;
  }
}

// A pipe nobody writes, a device, an endless or an oversized file: each is
// refused at once rather than read. Load runs in a child, so a regression
// shows as a failure instead of a hung or exhausted test run.
TEST_F(SettingsFile, OnlyARegularFileOfModestSizeIsRead) {
  namespace fs = std::filesystem;
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }},
      {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", file()); }},
      {"a folder", [&] { fs::create_directory(file()); }},
      {"over 1 MiB", [&] { writeFile(R"({"theme": "system"})" + std::string(1 << 20, ' ')); }},
  };
  for (const auto& [what, make] : cases) {
    fs::remove_all(home / "KESTRAVEN");
    fs::create_directories(home / "KESTRAVEN/Varnel");
    make();
    test::ChildProcess child([&] {
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
      const rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
      ::setrlimit(RLIMIT_AS, &memory);
#endif
      const Loaded loaded = store.Load();
      return loaded.settings == Default() ? loaded.error.value_or("no failure") : "not the defaults";
    });
    EXPECT_EQ(child.output(std::chrono::seconds(3)), "settings could not be read") << what;
  }
  writeFile(R"({"theme": "system"})" + std::string((1 << 20) - 19, ' '));
  EXPECT_EQ(store.Load().settings.Theme, "system") << "1 MiB exactly is read";
}

TEST_F(SettingsFile, MissingFileIsNoFailure) {
  const Loaded loaded = store.Load();
  EXPECT_EQ(loaded.error, std::nullopt);
  EXPECT_EQ(loaded.settings, Default());
}

TEST(SettingsStore, ConfigurationFolderFromTheEnvironment) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = saved ? saved : "";
  std::string failure;
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(SettingsStore().Path(failure), "/tmp/cfg/KESTRAVEN/Varnel/settings.json");
  ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  EXPECT_EQ(SettingsStore().Path(failure), std::nullopt);
  EXPECT_FALSE(failure.empty());
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsStore().Path(failure), std::string(std::getenv("HOME")) + "/.config/KESTRAVEN/Varnel/settings.json");
  if (saved) ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
}

}  // namespace
}  // namespace varnel::storage
