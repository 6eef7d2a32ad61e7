// The open dialogs list dotfiles (with the file filters kept) while they are
// shown, and leave the user's own hidden-files setting as it was once they
// have answered. Runs the real in-process GTK chooser on a display (Xvfb)
// with the memory settings backend, so no real setting is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "shell/desktop/file_dialogs.h"

namespace varnel::shell::desktop {
namespace {

namespace fs = std::filesystem;

// The key in GTK's file chooser settings schema, used both to set the user's value and to read it
// back.
constexpr const char* showHidden = "show-hidden";

// Runs the main loop until `done` holds or ten seconds have passed.
bool iterateUntil(const std::function<bool()>& done) {
  // Ten seconds from the first call; a stuck dialog makes the caller's assertion fail instead of
  // hanging the run.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    // FALSE means the iteration does not block, so the deadline is checked between iterations even
    // when no events are pending.
    g_main_context_iteration(nullptr, FALSE);
  }
  return true;
}

GtkWindow* openChooserWindow() {
  // Each g_list_model_get_item returns a new reference, released below even for the window found,
  // so the returned pointer holds no reference of its own.
  GListModel* toplevels = gtk_window_get_toplevels();
  GtkWindow* found = nullptr;
  for (guint i = 0; i < g_list_model_get_n_items(toplevels) && found == nullptr; ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    // Only a mapped chooser counts, so one that has been hidden but not yet destroyed reads as
    // gone.
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_mapped(GTK_WIDGET(window))) found = window;
    g_object_unref(window);
  }
  return found;
}

// GTK 4.8's chooser lists its folder in a tree view whose model holds each
// row's GFile.
GtkTreeView* findFileList(GtkWidget* widget) {
  // Depth-first search that returns the first tree view found among the widget's descendants.
  if (GTK_IS_TREE_VIEW(widget)) return GTK_TREE_VIEW(widget);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkTreeView* found = findFileList(child)) return found;
  }
  return nullptr;
}

std::optional<int> fileColumn(GtkTreeModel* model) {
  // The file column is found by its type rather than by a fixed index.
  for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
    if (gtk_tree_model_get_column_type(model, column) == G_TYPE_FILE) return column;
  }
  return std::nullopt;
}

// The names the chooser lists in its current folder.
std::vector<std::string> listedNames(GtkWindow* chooser) {
  std::vector<std::string> names;
  GtkTreeView* list = findFileList(GTK_WIDGET(chooser));
  GtkTreeModel* model = list == nullptr ? nullptr : gtk_tree_view_get_model(list);
  // With no list yet or no GFile column, the result is empty, so iterateUntil keeps waiting while
  // the chooser is still being built.
  const auto column = model == nullptr ? std::nullopt : fileColumn(model);
  if (!column) return names;
  GtkTreeIter row;
  for (bool more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
    GFile* file = nullptr;
    // gtk_tree_model_get hands out a new reference to the GFile, released below. Rows without a
    // file are skipped.
    gtk_tree_model_get(model, &row, *column, &file, -1);
    if (file == nullptr) continue;
    char* name = g_file_get_basename(file);
    names.emplace_back(name);
    g_free(name);
    g_object_unref(file);
  }
  // Sorted so the comparison with DialogCase::listed, written in byte order, does not depend on
  // the chooser's row order.
  std::sort(names.begin(), names.end());
  return names;
}

// The user's own value of the key; none while it has never been set.
std::optional<bool> userShowHidden(GSettings* settings) {
  // g_settings_get_user_value gives null when the user has no value of their own, which a plain
  // read of the default could not tell apart from an explicit false.
  GVariant* value = g_settings_get_user_value(settings, showHidden);
  if (value == nullptr) return std::nullopt;
  const bool shown = g_variant_get_boolean(value);
  g_variant_unref(value);
  return shown;
}

struct UserSetting {
  const char* name;
  std::optional<bool> value;  // none: never set by the user
};

// `listed` holds the names the chooser must show, in sorted order.
struct DialogCase {
  const char* name;
  FileRequest request;
  std::vector<std::string> listed;
};

// The Open Files filter accepts .env, .env.example and app.json but not notes.txt or .notes.txt,
// while folders, .settings among them, are listed anyway. Open Folder lists all seven entries.
std::vector<DialogCase> dialogCases() {
  return {
      {"OpenFiles",
       {GTK_FILE_CHOOSER_ACTION_OPEN, "Open Files", {{"Configuration files", "*.env;.env;.env.*;*.json"}}, {}},
       {".env", ".env.example", ".settings", "app.json", "folder"}},
      {"OpenFolder",
       {GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Open Folder", {}, {}},
       {".env", ".env.example", ".notes.txt", ".settings", "app.json", "folder", "notes.txt"}},
  };
}

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const DialogCase& dialog, std::ostream* out) { *out << dialog.name; }
void PrintTo(const UserSetting& user, std::ostream* out) { *out << user.name; }

// The three states of the user's own value: none, false and true, each paired with both dialogs
// for six cases.
std::vector<UserSetting> userSettings() { return {{"NeverSet", std::nullopt}, {"Off", false}, {"On", true}}; }

class OpenDialogHiddenFiles : public ::testing::TestWithParam<std::tuple<DialogCase, UserSetting>> {
 protected:
  // gtk_init_check fails without a display, and the assertion here stops the whole suite at once.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "needs a display (run under xvfb-run)"; }

  void SetUp() override {
    // Stops before any setting is written unless the memory backend is in use.
    ASSERT_STREQ(g_getenv("GSETTINGS_BACKEND"), "memory") << "must never touch the user's own settings";
    // The process id keeps parallel runs apart, and remove_all clears anything left behind by an
    // earlier run with the same id.
    folder_ = fs::temp_directory_path() / ("varnel-hidden-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "folder");
    fs::create_directories(folder_ / ".settings");
    for (const char* name : {".env", ".env.example", "app.json", "notes.txt", ".notes.txt"}) {
      std::ofstream(folder_ / name) << "A=1\n";
    }
    previous_ = fs::current_path();
    // Together with startup-mode "cwd" below, this makes the chooser open in the prepared folder.
    fs::current_path(folder_);  // the chooser starts in the working folder
    settings_ = g_settings_new("org.gtk.gtk4.Settings.FileChooser");
    g_settings_set_string(settings_, "startup-mode", "cwd");
    const auto& user = std::get<1>(GetParam()).value;
    // Either gives the key a user value or resets it so that userShowHidden reads none.
    if (user) {
      g_settings_set_boolean(settings_, showHidden, *user);
    } else {
      g_settings_reset(settings_, showHidden);
    }
    parent_ = GTK_WINDOW(gtk_window_new());
    gtk_window_present(parent_);
  }

  void TearDown() override {
    // parent_ is null when the second test has already destroyed it.
    if (parent_ != nullptr) gtk_window_destroy(parent_);
    g_object_unref(settings_);
    // Restores the working folder before removing the prepared one.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  fs::path folder_;
  fs::path previous_;
  GSettings* settings_ = nullptr;
  GtkWindow* parent_ = nullptr;
};

TEST_P(OpenDialogHiddenFiles, ListsDotfilesWhileShownAndPutsTheUserSettingBack) {
  const auto& [dialog, user] = GetParam();
  bool answered = false;
  std::optional<bool> settingWhenAnswered;
  showFileChooser(parent_, dialog.request, [&](DialogAnswer answer) {
    EXPECT_TRUE(answer.paths.empty());
    settingWhenAnswered = userShowHidden(settings_);
    answered = true;
  });

  GtkWindow* chooser = nullptr;
  ASSERT_TRUE(iterateUntil([&] { return (chooser = openChooserWindow()) != nullptr; })) << "no chooser shown";
  // While the chooser is shown, the effective value is true even when the user's own value is Off.
  EXPECT_TRUE(g_settings_get_boolean(settings_, showHidden));
  // The chooser fills its list asynchronously, so the listing is polled until it matches, and the
  // last one is printed on failure.
  EXPECT_TRUE(iterateUntil([&] { return listedNames(chooser) == dialog.listed; }))
      << "listed: " << testing::PrintToString(listedNames(chooser));

  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(iterateUntil([&] { return answered; }));
  // Read inside the callback, so the user's value must be back before the answer is handed on.
  EXPECT_EQ(settingWhenAnswered, user.value) << "the user's setting is back before the answer is handed on";
  // Its result is not asserted; the check below is what matters once the chooser is gone.
  iterateUntil([] { return openChooserWindow() == nullptr; });
  EXPECT_EQ(userShowHidden(settings_), user.value) << "and stays back once the chooser is gone";
}

TEST_P(OpenDialogHiddenFiles, WindowClosedWhileOpenCancelsAndPutsTheUserSettingBack) {
  const auto& [dialog, user] = GetParam();
  std::optional<DialogAnswer> answer;
  showFileChooser(parent_, dialog.request, [&](DialogAnswer given) { answer = std::move(given); });
  ASSERT_TRUE(iterateUntil([] { return openChooserWindow() != nullptr; })) << "no chooser shown";

  // No main-loop iteration runs between destroying the parent and the check below, so the
  // cancelled answer must arrive during the destruction itself.
  gtk_window_destroy(std::exchange(parent_, nullptr));
  ASSERT_TRUE(answer.has_value()) << "the dialog answers as cancelled";
  EXPECT_TRUE(answer->paths.empty());
  EXPECT_TRUE(iterateUntil([] { return openChooserWindow() == nullptr; }));
  EXPECT_EQ(userShowHidden(settings_), user.value);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OpenDialogHiddenFiles,
                         ::testing::Combine(::testing::ValuesIn(dialogCases()), ::testing::ValuesIn(userSettings())),
                         [](const auto& info) {
                           // Names instances such as "OpenFiles_NeverSet".
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace varnel::shell::desktop
