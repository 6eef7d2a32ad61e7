// The bound-operation table: decoding arguments, encoding results, refusals.
#include <gtest/gtest.h>

#include "app/bindings.h"
#include "app/scripted_shell.h"
#include "temp_folder.h"

namespace varnel::app {
namespace {

// Settings live under a temporary folder, and bindings routes each named call to the fixture's
// app.
class BindingsTable : public ::testing::Test {
 protected:
  void SetUp() override { app.startup(shell); }
  test::TempFolder config;
  ScriptedShell shell;
  App app{storage::SettingsStore([this](std::string&) -> std::optional<std::string> { return config.path(); })};
  Bindings bindings{app};
};

TEST_F(BindingsTable, RefusesMalformedCallsWithoutTouchingApp) {
  struct Case {
    std::string name, args, error;
  };
  // Each case fails during decoding with its exact message. A single wrongly typed member, such as
  // recursive given as a text, refuses the whole settings record.
  const std::vector<Case> cases = {
      {"Nope", "[]", "unknown operation Nope"},
      {"Files", "[1]", "Files takes 0 arguments"},
      {"Remove", "[]", "Remove takes 1 argument"},
      {"Remove", "[3]", "argument 1 of Remove must be a text"},
      {"LoadPaths", "[\"/a.env\"]", "argument 1 of LoadPaths must be a list of texts"},
      {"LoadPaths", "[[\"/a.env\", 2]]", "argument 1 of LoadPaths must be a list of texts"},
      {"SaveSettings", "[[]]", "argument 1 of SaveSettings must be a settings object"},
      {"SaveSettings", R"([{"theme": "dark", "recursive": "yes"}])", "argument 1 of SaveSettings must be a settings object"},
      {"Files", "[", "arguments of Files are not valid JSON"},
      {"Files", "{}", "arguments of Files must be a list"},
  };
  for (const auto& c : cases) {
    const CallResult r = bindings.call(c.name, c.args);
    EXPECT_FALSE(r.ok) << c.name << c.args;
    EXPECT_EQ(r.payload, c.error) << c.name << c.args;
  }
  // Nothing reached app: there are no files and the default settings remain.
  EXPECT_TRUE(app.Files().empty());
  EXPECT_EQ(app.GetSettings(), storage::Default());
}

TEST_F(BindingsTable, EncodesResultsAndPassesFailuresOn) {
  CallResult r = bindings.call("Files", "[]");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.payload, "[]");

  r = bindings.call("GetSettings", "[]");
  // Results are JSON text indented by two spaces, with members in this order. An empty file list
  // is [].
  EXPECT_EQ(r.payload,
            "{\n  \"theme\": \"dark\",\n  \"maskSensitive\": true,\n  \"rememberRecent\": false,\n"
            "  \"exportFormat\": \"html\",\n  \"recursive\": false,\n  \"recent\": []\n}");

  // Member names match regardless of case, so Theme sets theme. A save returns null.
  r = bindings.call("SaveSettings", R"([{"Theme": "system", "exportFormat": "json", "rememberRecent": true}])");
  EXPECT_TRUE(r.ok) << r.payload;
  EXPECT_EQ(r.payload, "null");
  EXPECT_EQ(app.GetSettings().Theme, "system");

  r = bindings.call("SaveSettings", R"([{"exportFormat": "txt"}])");
  EXPECT_TRUE(r.ok) << r.payload;
  EXPECT_EQ(app.GetSettings().Theme, "system") << "absent members keep the values in force";
  EXPECT_EQ(app.GetSettings().ExportFormat, "txt");

  // A path that cannot be read still loads as a record named after the path's last part, carrying
  // one error, and the call succeeds.
  r = bindings.call("LoadPaths", R"([["/no/such/file.json"]])");
  EXPECT_TRUE(r.ok);
  EXPECT_NE(r.payload.find("\"name\": \"file.json\""), std::string::npos) << r.payload;
  EXPECT_NE(r.payload.find("\"errors\": 1"), std::string::npos);
}

// A save that does not name "rememberRecent" did not mean to touch the recent
// list; only one that switches remembering off empties it.
TEST_F(BindingsTable, SaveSettingsChangesOnlyTheMembersItCarries) {
  struct Case {
    std::string record;
    bool remember;
    std::vector<std::string> recent;
  };
  // A recent list sent by the page never replaces the stored one, even alongside rememberRecent
  // true. maskSensitive stays true even when a record sends false.
  const std::vector<Case> cases = {
      {R"({})", true, {"/kept.env"}},
      {R"({"theme": "system"})", true, {"/kept.env"}},
      {R"({"theme": "dark", "exportFormat": "json", "recursive": true})", true, {"/kept.env"}},
      {R"({"recent": [], "maskSensitive": false})", true, {"/kept.env"}},
      {R"({"rememberRecent": true, "recent": ["/from/page.env"]})", true, {"/kept.env"}},
      {R"({"rememberRecent": false})", false, {}},
  };
  for (const auto& c : cases) {
    // The settings file is rewritten before each case, so every fresh App starts with remembering
    // on and /kept.env listed.
    config.write("KESTRAVEN/Varnel/settings.json", R"({"rememberRecent": true, "recent": ["/kept.env"]})");
    App fresh{storage::SettingsStore([this](std::string&) -> std::optional<std::string> { return config.path(); })};
    fresh.startup(shell);
    const CallResult r = Bindings(fresh).call("SaveSettings", "[" + c.record + "]");
    ASSERT_TRUE(r.ok) << c.record << ": " << r.payload;
    EXPECT_EQ(fresh.GetSettings().RememberRecent, c.remember) << c.record;
    EXPECT_EQ(fresh.GetSettings().Recent, c.recent) << c.record;
    EXPECT_TRUE(fresh.GetSettings().MaskSensitive) << c.record;
    // A second App reading the same folder confirms that the result was written to the file, not
    // only held in memory.
    App reread{storage::SettingsStore([this](std::string&) -> std::optional<std::string> { return config.path(); })};
    reread.startup(shell);
    EXPECT_EQ(reread.GetSettings().Recent, c.recent) << c.record << ": the file agrees";
  }
}

// The switch is one more member the page's form carries; a save without it
// leaves it as it is, and one of the wrong type is refused.
TEST_F(BindingsTable, SaveSettingsCarriesExtendedReading) {
  ASSERT_TRUE(bindings.call("SaveSettings", R"([{"extendedReading": true}])").ok);
  EXPECT_TRUE(app.GetSettings().ExtendedReading);
  // GetSettings reports the switch once it is set.
  EXPECT_NE(bindings.call("GetSettings", "[]").payload.find("\"extendedReading\": true"), std::string::npos);
  ASSERT_TRUE(bindings.call("SaveSettings", R"([{"theme": "system"}])").ok);
  EXPECT_TRUE(app.GetSettings().ExtendedReading);
  const CallResult wrong = bindings.call("SaveSettings", R"([{"extendedReading": "yes"}])");
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.payload, "argument 1 of SaveSettings must be a settings object");
  ASSERT_TRUE(bindings.call("SaveSettings", R"([{"extendedReading": false}])").ok);
  EXPECT_FALSE(app.GetSettings().ExtendedReading);
}

TEST(BindingsNames, ListsEveryOperation) {
  // Only presence is checked, so names may list more operations than these nine.
  const std::vector<std::string> names = Bindings::names();
  for (const char* name : {"AddFiles", "AddFolder", "Clear", "ClearRecent", "Files", "GetSettings", "LoadPaths",
                           "Remove", "SaveSettings"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

}  // namespace
}  // namespace varnel::app
