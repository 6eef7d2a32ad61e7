// Importing into the workspace through App, driven by the scripted shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "app/app.h"
#include "app/limits.h"
#include "app/scripted_shell.h"
#include "app/source_file.h"
#include "settings_store_in.h"
#include "temp_folder.h"
#include "test_support.h"

namespace varnel::app {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Collects the display names in workspace order, so one equality check tests both which files were
// loaded and their order.
Strings names(const std::vector<config::Summary>& list) {
  Strings out;
  for (const auto& s : list) out.push_back(s.Name);
  return out;
}

// Keeps only the shell's recorded events of one kind, "notice" by default; passing "progress"
// gives the import progress lines instead, in the order the shell got them.
Strings noticeTexts(const ScriptedShell& shell, const std::string& kind = "notice") {
  Strings out;
  for (const auto& [event, text] : shell.events()) {
    if (event == kind) out.push_back(text);
  }
  return out;
}

// Each test gets a fresh files folder, a fresh settings folder and an App started on its own
// scripted shell, so workspace contents, saved settings and recorded events never carry over from
// one test to the next.
class Import : public ::testing::Test {
 protected:
  // The App sends its notices, progress lines and dialogs through this shell, so startup must come
  // before any import.
  void SetUp() override { app.startup(shell); }

  // Changes only recursion and remembering and keeps every other preference in force; remember
  // defaults to false, so recent paths are recorded only when a test asks for it.
  void setRecursive(bool recursive, bool remember = false) {
    storage::Settings s = app.GetSettings();
    s.Recursive = recursive;
    s.RememberRecent = remember;
    app.SaveSettings(s);
  }

  test::TempFolder files;
  test::TempFolder config;
  ScriptedShell shell;
  // The settings store is rooted in this test's config folder, so every save lands there.
  App app{test::settingsStoreIn(config.path())};
};

// The second path goes through "./sub/.." and still comes back as files/b.env, so paths are
// normalised to absolute form before they are stored. Each file also gives one progress line,
// counted against the total of 2.
TEST_F(Import, FilesGetAbsolutePathsIdsAndProgress) {
  files.write("a.json", R"({"k": 1})");
  files.write("b.env", "A=1\n");
  const auto list = app.LoadPaths({files / "a.json", files / "./sub/../b.env"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Path, files / "b.env");
  // IDs are 16 characters long and differ between files.
  EXPECT_EQ(list[0].ID.size(), 16u);
  EXPECT_NE(list[0].ID, list[1].ID);
  EXPECT_EQ(noticeTexts(shell, "progress"), (Strings{"Imported 1 / 2 files", "Imported 2 / 2 files"}));
}

// HOME is this test's own folder while it runs.
class HomeFolder {
 public:
  // Any HOME that was set is saved so the destructor can put it back; an unset HOME stays an empty
  // optional.
  explicit HomeFolder(const std::string& home) {
    if (const char* was = std::getenv("HOME")) saved_ = was;
    ::setenv("HOME", home.c_str(), 1);
  }
  // An empty optional means HOME was unset before, so it is unset again rather than set to an
  // empty string.
  ~HomeFolder() {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }
  // Copying is deleted so that exactly one object restores HOME when it is destroyed.
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> saved_;
};

// "~/" at the start of a path resolves under HOME, and a folder given that way is walked like any
// other, so "~/webapp" yields webapp/app.json. homeExpanded leaves a "~user" form, and a tilde
// that does not begin the path, as they are.
TEST_F(Import, TildeSlashIsTheHomeFolder) {
  files.write("webapp/.env", "A=1\n");
  files.write("webapp/app.json", "{}");
  const HomeFolder home(files.path());
  const auto list = app.LoadPaths({"~/webapp/.env", "~/webapp"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Path, files / "webapp/.env");
  EXPECT_TRUE(list[0].Valid);
  EXPECT_EQ(list[1].Path, files / "webapp/app.json");
  EXPECT_EQ(homeExpanded("~user/x"), "~user/x") << "only the user's own home";
  EXPECT_EQ(homeExpanded("a/~/b"), "a/~/b");
}

// A folder with no recognised files adds nothing and gives one notice that names it, while the
// other folder in the same call still loads.
TEST_F(Import, FolderWithoutConfigurationFilesSaysSo) {
  files.write("empty/notes.txt", "x");
  files.write("full/a.env", "A=1\n");
  const auto list = app.LoadPaths({files / "empty", files / "full"});
  EXPECT_EQ(names(list), Strings{"a.env"});
  EXPECT_EQ(noticeTexts(shell), Strings{"No configuration files in " + (files / "empty") + "."});
}

// A path that cannot be read still gets an entry. Its name and format come from the file name, it
// is marked invalid, and its document holds one "read" diagnostic and zero source bytes.
TEST_F(Import, MissingPathBecomesUnreadableDocument) {
  const auto list = app.LoadPaths({files / "gone.yaml"});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "gone.yaml");
  EXPECT_EQ(list[0].Format, "yaml");
  EXPECT_FALSE(list[0].Valid);
  const Snapshot loaded = app.snapshot();
  // The snapshot's first entry is the only file loaded here.
  const config::Document& doc = (*loaded->begin())->document();
  ASSERT_EQ(doc.Diagnostics.size(), 1u);
  EXPECT_EQ(Word(doc.Diagnostics[0].Code), "read");
  EXPECT_EQ(doc.Diagnostics[0].Sentence(), "File could not be read.");
  EXPECT_EQ(doc.SourceBytes, 0);
}

// Names that differ only in letter case are different files here, each
// loaded with its own ID (İ lower-cases to i); one file is loaded once,
// however its path is spelled or reached.
TEST_F(Import, AFileIsLoadedOnceHoweverItIsNamed) {
  files.write("Dup.env", "A=1\n");
  files.write("dup.env", "A=2\n");
  files.write("\u0130.env", "B=1\n");
  files.write("i.env", "B=2\n");
  files.write("sub/x.json", "{}");
  fs::create_hard_link(files / "Dup.env", files / "hard-link.env");
  fs::create_directory_symlink(files.path(), files / "linked-folder");
  // Dup.env/dup.env and İ.env/i.env would collide if letter case were folded, yet each of the four
  // must get its own ID.
  const auto list = app.LoadPaths({files / "Dup.env", files / "dup.env", files / "\u0130.env", files / "i.env"});
  EXPECT_EQ(names(list), (Strings{"Dup.env", "dup.env", "\u0130.env", "i.env"}));
  std::set<std::string> ids;
  for (const auto& s : list) ids.insert(s.ID);
  EXPECT_EQ(ids.size(), 4u);

  // The event count is taken first, so a progress line for any skipped path would show up as
  // growth.
  const auto before = shell.events().size();
  // Each of these paths reaches a file that is already loaded, through a dot segment, a parent
  // segment, a hard link or a symlinked folder, so nothing is added and the list stays as it was.
  const auto again = app.LoadPaths({files / "./Dup.env", files / "sub/../dup.env", files / "hard-link.env",
                                    files / "linked-folder/i.env", files / "linked-folder/\u0130.env"});
  EXPECT_EQ(names(again), names(list));
  EXPECT_EQ(shell.events().size(), before) << "no progress for skipped paths";
}

// documentID depends on the exact characters of the absolute path, so paths that differ only in
// case get different IDs. The expected value is fixed in the test, so the same path gives the same
// ID on every run.
TEST(DocumentID, HashesTheExactAbsolutePath) {
  EXPECT_EQ(documentID("/srv/App.env"), "6cdedb931eff65a8");
  EXPECT_NE(documentID("/srv/App.env"), documentID("/srv/app.env"));
}

// Without recursion, only recognised files directly inside the folder are taken, sorted by name.
// notes.txt is not recognised, sub/ is not entered, and the symlink link.json is left out. No
// confirmation is asked.
TEST_F(Import, FolderWithoutRecursionTakesOnlyItsOwnRecognisedFiles) {
  files.write("cfg/b.toml", "");
  files.write("cfg/.env.local", "A=1\n");
  files.write("cfg/a.json", "{}");
  files.write("cfg/notes.txt", "x");
  files.write("cfg/sub/c.yaml", "a: 1\n");
  fs::create_symlink(files / "cfg/a.json", files / "cfg/link.json");
  EXPECT_EQ(names(app.LoadPaths({files / "cfg"})), (Strings{".env.local", "a.json", "b.toml"}));
  EXPECT_TRUE(shell.requests().empty()) << "no confirmation without recursion";
}

// The walk skips .git, node_modules, vendor, build and dist below the chosen folder, although the
// chosen folder is itself named dist. Build differs in case and is kept. The order is a byte-wise
// sort of the paths, so "dist/Build/..." (upper-case B) comes before "dist/a/...", which comes
// before the top-level root.json and z.ini.
TEST_F(Import, RecursiveWalkSkipsHiddenAndDependencyFolders) {
  setRecursive(true);
  for (const char* path : {"dist/root.json", "dist/.git/x.json", "dist/node_modules/x.json", "dist/vendor/x.json",
                           "dist/build/x.json", "dist/dist/x.json", "dist/Build/kept.json", "dist/a/deep/d.env",
                           "dist/z.ini"}) {
    files.write(path, "");
  }
  // The queued reply answers "Scan" to the one recursive-scan confirmation this folder raises.
  shell.queue({{}, "Scan", {}});
  EXPECT_EQ(names(app.LoadPaths({files / "dist"})), (Strings{"kept.json", "d.env", "root.json", "z.ini"}));
  const auto requests = shell.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Recursive folder scan");
}

// Each folder asks its own confirmation. The first reply cancels "one", the second scans "two",
// and the plain file c.json needs none, so there are two requests in all.
TEST_F(Import, CancelledScanSkipsOnlyThatFolder) {
  setRecursive(true);
  files.write("one/a.json", "{}");
  files.write("two/b.json", "{}");
  files.write("c.json", "{}");
  shell.queue({{}, "Cancel", {}});
  shell.queue({{}, "Scan", {}});
  EXPECT_EQ(names(app.LoadPaths({files / "one", files / "two", files / "c.json"})), (Strings{"b.json", "c.json"}));
  EXPECT_EQ(shell.requests().size(), 2u);
}

// A symbolic link passed directly, whether to a file or to a folder, is dropped without an entry.
TEST_F(Import, SymbolicLinksGivenDirectlyAreIgnored) {
  files.write("real.json", "{}");
  fs::create_symlink(files / "real.json", files / "link.json");
  fs::create_directory_symlink(files.path(), files / "linked-folder");
  EXPECT_TRUE(app.LoadPaths({files / "link.json", files / "linked-folder"}).empty());
}

// Of 600 paths only the first 500 load, and the cut gives a single notice, not one for each
// dropped path.
TEST_F(Import, PathLimitCutsTheListAt500) {
  Strings paths;
  for (int i = 0; i < 600; ++i) paths.push_back(files.write("f" + std::to_string(i) + ".env", ""));
  EXPECT_EQ(app.LoadPaths(paths).size(), 500u);
  EXPECT_EQ(noticeTexts(shell), Strings{limits::notice});
}

// One walk that yields exactly 500 files reaches the cap without passing it, and the notice still
// comes.
TEST_F(Import, WalkThatFills500PathsStillGivesTheNotice) {
  for (int i = 0; i < 500; ++i) files.write("many/f" + std::to_string(1000 + i) + ".env", "");
  EXPECT_EQ(app.LoadPaths({files / "many"}).size(), 500u);
  EXPECT_EQ(noticeTexts(shell), Strings{limits::notice});
}

TEST_F(Import, WalkEndsAfter20000Items) {
  // The folder is item 1; its first 19,999 names are visited, the rest not.
  fs::create_directory(files / "big");
  for (int i = 0; i < 20005; ++i) {
    // Names run from n100000 to n120004, and i % 5000 == 0 makes n100000, n105000, n110000,
    // n115000 and n120000 .json files. n120000 is the 20,001st name, past the 19,999 visited, so
    // it is dropped, while other.env, a separate path, still loads.
    const std::string name = files / ("big/n" + std::to_string(100000 + i) + (i % 5000 == 0 ? ".json" : ".txt"));
    ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0600));
  }
  files.write("other.env", "");
  const auto list = app.LoadPaths({files / "big", files / "other.env"});
  EXPECT_EQ(names(list), (Strings{"n100000.json", "n105000.json", "n110000.json", "n115000.json", "other.env"}));
  EXPECT_EQ(noticeTexts(shell), Strings{limits::notice});
}

// Each JSON file counts 100,000 entries. a and b fit, but c would break the entry limit, and the
// import stops there: even the empty d.env after it is not loaded.
TEST_F(Import, EntryLimitStopsBeforeTheFileThatWouldBreakIt) {
  std::string numbers = "[0";
  for (int i = 1; i < 99999; ++i) numbers += ",0";
  numbers += "]";  // 100,000 entries with the array itself
  const Strings paths = {files.write("a.json", numbers), files.write("b.json", numbers),
                         files.write("c.json", numbers), files.write("d.env", "")};
  EXPECT_EQ(names(app.LoadPaths(paths)), (Strings{"a.json", "b.json"}));
  EXPECT_EQ(noticeTexts(shell), Strings{limits::notice});
}

// Nine sparse 20 MiB files are read only up to 16 MiB plus one byte, 16777217 bytes each. Seven
// come to 117440519 bytes and fit in 134217728; an eighth would make 134217736, so the eighth and
// ninth are refused. SourceBytes records what was read, not the file size.
TEST_F(Import, SourceByteLimitCountsWhatWasRead) {
  Strings paths;
  for (int i = 0; i < 9; ++i) {
    const std::string path = files / ("big" + std::to_string(i) + ".json");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::ftruncate(fd, 20 * 1024 * 1024), 0);  // sparse: only 16 MiB and a byte are read
    ::close(fd);
    paths.push_back(path);
  }
  const auto list = app.LoadPaths(paths);
  EXPECT_EQ(list.size(), 7u) << "seven reads of 16 MiB + 1 fit in 128 MiB, an eighth does not";
  const Snapshot loaded = app.snapshot();
  EXPECT_EQ((*loaded->begin())->document().SourceBytes, 16777217);
  EXPECT_EQ(noticeTexts(shell), Strings{limits::notice});
}

// Once 500 files fill the workspace, a later import adds nothing and returns the same 500, and
// only one notice is given across both calls.
TEST_F(Import, FullWorkspaceAddsNothing) {
  Strings paths;
  for (int i = 0; i < 500; ++i) paths.push_back(files.write("f" + std::to_string(i) + ".env", ""));
  app.LoadPaths(paths);
  files.write("late.json", "{}");
  EXPECT_EQ(app.LoadPaths({files / "late.json"}).size(), 500u);
  EXPECT_EQ(noticeTexts(shell), (Strings{limits::notice}));
}

TEST_F(Import, RecentListNewestFirstWithoutRepeatsUpTo15) {
  setRecursive(false, true);
  Strings paths;
  for (int i = 0; i < 16; ++i) paths.push_back(files.write("r" + std::to_string(i) + ".env", ""));
  app.LoadPaths(paths);
  Strings recent = app.GetSettings().Recent;
  ASSERT_EQ(recent.size(), 15u);
  EXPECT_EQ(recent.front(), paths[15]);
  EXPECT_EQ(recent.back(), paths[1]) << "the 16th most recent drops out";

  // After Clear, loading paths[3] again moves it to the front without making a second copy, and
  // the saved settings file contains it.
  app.Clear();
  app.LoadPaths({paths[3]});
  recent = app.GetSettings().Recent;
  EXPECT_EQ(recent.front(), paths[3]);
  EXPECT_EQ(std::count(recent.begin(), recent.end(), paths[3]), 1);
  EXPECT_NE(test::readFile(config / "KESTRAVEN/Varnel/settings.json").find(paths[3]), std::string::npos);
}

// Without setRecursive the default preferences apply: the import leaves the recent list empty and
// writes no settings file.
TEST_F(Import, RecentListUntouchedWhenNotRemembering) {
  files.write("a.env", "");
  app.LoadPaths({files / "a.env"});
  EXPECT_TRUE(app.GetSettings().Recent.empty());
  EXPECT_FALSE(fs::exists(config / "KESTRAVEN/Varnel/settings.json"));
}

// Each picker call takes one queued reply. The second AddFiles and the first AddFolder find none
// and are treated as cancelled, returning the list as it stands. The last reply carries an error
// text, which comes out of AddFolder as ShellError.
TEST_F(Import, PickersAndTheirCancellation) {
  files.write("a.json", "{}");
  shell.queue({{files / "a.json"}, {}, {}});
  EXPECT_EQ(app.AddFiles().size(), 1u);
  EXPECT_EQ(shell.requests().back().title, "Choose configuration files");
  EXPECT_EQ(app.AddFiles().size(), 1u) << "a cancelled picker returns the list";
  EXPECT_EQ(app.AddFolder().size(), 1u);
  EXPECT_EQ(shell.requests().back().title, "Choose configuration folder");
  shell.queue({{}, {}, "picker broke"});
  EXPECT_THROW(app.AddFolder(), ShellError);
}

// Removing an unknown ID is ignored without an error; removing a known one drops just that file.
TEST_F(Import, RemoveAndClear) {
  files.write("a.json", "{}");
  files.write("b.json", "{}");
  const auto list = app.LoadPaths({files / "a.json", files / "b.json"});
  app.Remove("0000000000000000");
  EXPECT_EQ(app.Files().size(), 2u);
  app.Remove(list[0].ID);
  EXPECT_EQ(names(app.Files()), Strings{"b.json"});
  app.Clear();
  EXPECT_TRUE(app.Files().empty());
}

// A shell whose confirmation dialog waits until the test lets it go, which
// holds an import in progress.
class GatedShell : public ScriptedShell {
 public:
  // Only the recursive-scan confirmation is held; every other message takes the scripted reply.
  // The method flags that the dialog is open, wakes awaitDialog, then blocks until release and
  // answers "Scan".
  std::string message(const MessageRequest& request) override {
    if (request.title != "Recursive folder scan") return ScriptedShell::message(request);
    std::unique_lock lock(mu_);
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
    return "Scan";
  }
  // Blocks the test thread until the import thread is inside the dialog, so the checks that follow
  // run while the import is surely still going on.
  void awaitDialog() {
    std::unique_lock lock(mu_);
    changed_.wait(lock, [&] { return waiting_; });
  }
  // released_ is never reset, so any later scan dialog answers at once.
  void release() {
    std::lock_guard lock(mu_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  // Both flags are guarded by mu_ and only ever turn from false to true.
  bool waiting_ = false, released_ = false;
};

// While an import waits in its dialog on another thread: new imports, Reload and ReloadAll are
// refused as already running; Clear and Remove are told to wait; Files still answers; and closing
// is held with a dialog.
TEST(ImportInProgress, RefusesSecondImportRemoveClearAndClosing) {
  test::TempFolder files, config;
  GatedShell shell;
  App app{test::settingsStoreIn(config.path())};
  app.startup(shell);
  storage::Settings s = app.GetSettings();
  s.Recursive = true;
  app.SaveSettings(s);
  files.write("a.json", "{}");
  files.write("dir/b.json", "{}");
  // a.json is loaded first, so Reload, Files().front() and the change report have a file to act
  // on.
  app.LoadPaths({files / "a.json"});

  // This import blocks in GatedShell::message until release(), which keeps the workspace busy.
  std::thread import([&] { app.LoadPaths({files / "dir"}); });
  shell.awaitDialog();
  try {
    app.LoadPaths({files / "a.json"});
    ADD_FAILURE();
  } catch (const OperationError& e) {
    EXPECT_STREQ(e.what(), "an import is already running");
  }
  for (auto op : {std::function<void()>([&] { app.Clear(); }), std::function<void()>([&] { app.Remove("x"); })}) {
    try {
      op();
      ADD_FAILURE();
    } catch (const OperationError& e) {
      EXPECT_STREQ(e.what(), "wait for the current import");
    }
  }
  const std::string first = app.Files().front().ID;
  for (auto op : {std::function<void()>([&] { app.Reload(first); }), std::function<void()>([&] { app.ReloadAll(); })}) {
    try {
      op();
      ADD_FAILURE();
    } catch (const OperationError& e) {
      EXPECT_STREQ(e.what(), "an import is already running");
    }
  }
  // A change on disk meanwhile waits for the import's end.
  files.write("a.json", R"({"late": 1, "later": 2})");
  // The reported change must not be read during the import; the half-second wait gives it time to
  // be read if it were going to be.
  shell.reportChange(files / "a.json");
  const std::int64_t keysBefore = app.Files().front().Keys;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(app.Files().front().Keys, keysBefore) << "not read during the import";
  EXPECT_EQ(app.Files().size(), 1u) << "views are answered meanwhile";
  // beforeClose answers true during the import and shows an "Import in progress" dialog; once the
  // import has ended it answers false.
  EXPECT_TRUE(app.beforeClose());
  EXPECT_EQ(shell.requests().back().title, "Import in progress");
  shell.release();
  import.join();
  EXPECT_EQ(app.Files().size(), 2u);
  // Polls for up to about five seconds until the held-back change has been read.
  for (int i = 0; i < 500 && app.Files().front().Keys == keysBefore; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_NE(app.Files().front().Keys, keysBefore) << "read once the import ended";
  EXPECT_FALSE(app.beforeClose());
}

// A reader that throws must not leave the workspace busy.
TEST(ImportInProgress, BusyIsClearedWhenTheImportFails) {
  test::TempFolder config;
  struct ThrowingShell : ScriptedShell {
    std::string message(const MessageRequest&) override { throw std::runtime_error("dialog crashed"); }
  } shell;
  App app{test::settingsStoreIn(config.path())};
  app.startup(shell);
  storage::Settings s = app.GetSettings();
  s.Recursive = true;
  app.SaveSettings(s);
  // Any folder will do: with recursion on, it raises the confirmation dialog, which throws. The
  // exception reaches the caller, and the Clear that follows succeeds, which shows the busy state
  // was released.
  EXPECT_THROW(app.LoadPaths({config.path()}), std::runtime_error);
  EXPECT_NO_THROW(app.Clear());
}

}  // namespace
}  // namespace varnel::app
