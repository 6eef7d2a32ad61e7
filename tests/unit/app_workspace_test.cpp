// The workspace as App keeps it: immutable snapshots that loads and removals
// replace, the records of loaded files with their lazily built indexes, and
// views that compute with no lock held.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "app/app.h"
#include "app/scripted_shell.h"
#include "app/workspace.h"
#include "settings_store_in.h"
#include "temp_folder.h"

namespace varnel::app {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Wraps an empty document named after the ID in a shared, immutable LoadedFile, which is enough to
// test workspace bookkeeping without reading any file.
SharedFile fileWithID(const std::string& id) {
  config::Document doc;
  doc.Name = id + ".env";
  return std::make_shared<const LoadedFile>(id, std::move(doc));
}

Strings idsOf(const Workspace& files) {
  Strings out;
  for (const SharedFile& f : files) out.push_back(f->id());
  return out;
}

Strings idsOf(const std::vector<config::Summary>& list) {
  Strings out;
  for (const auto& s : list) out.push_back(s.ID);
  return out;
}

TEST(Workspace, ChangesMakeNewWorkspacesAndLeaveTheOldOnesAlone) {
  const Snapshot empty = Workspace::empty();
  // with returns a new snapshot and leaves its source untouched. An ID already present is appended
  // again, not replaced.
  const Snapshot one = empty->with(fileWithID("a"));
  const Snapshot three = one->with(fileWithID("b"))->with(fileWithID("a"));
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_EQ(idsOf(*one), Strings{"a"});
  EXPECT_EQ(idsOf(*three), (Strings{"a", "b", "a"}));

  // first and last return the address of the matching LoadedFile, here the first and the final
  // element of a, b, a.
  EXPECT_EQ(three->first("a"), &**three->begin());
  EXPECT_EQ(three->last("a"), &**std::prev(three->end()));
  EXPECT_EQ(three->first("A"), nullptr) << "IDs match byte for byte";

  const Snapshot removed = three->without("a");
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(idsOf(*removed), (Strings{"b", "a"})) << "only the first with the ID goes";
  EXPECT_EQ(idsOf(*three), (Strings{"a", "b", "a"}));
  // without gives nullptr when no file carries the ID, rather than an unchanged copy.
  EXPECT_EQ(three->without("zz"), nullptr);
}

// A workspace whose index builder the test can watch and hold up.
class Workspaces : public ::testing::Test {
 protected:
  void SetUp() override { app.attach(shell); }

  // LoadPaths appends, so the newest file's ID is the last one listed.
  std::string load(const std::string& name, const std::string& text) {
    app.LoadPaths({files.write(name, text)});
    return app.Files().back().ID;
  }

  // Counts each index build. When holdUp is set, exchange clears it so that only one build is
  // held; that build signals building and then blocks on gate until the test opens it.
  std::shared_ptr<const config::ViewIndex> build(const config::Document& doc) {
    ++builds;
    if (holdUp.exchange(false)) {
      building.set_value();
      gate.wait();
    }
    return config::buildViewIndex(doc);
  }

  std::atomic<int> builds{0};
  std::atomic<bool> holdUp{false};
  std::promise<void> building;  // set once the held-up build has begun
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();

  test::TempFolder files, config;
  ScriptedShell shell;
  // The second constructor argument routes index building through build, so the tests see every
  // build.
  App app{test::settingsStoreIn(config.path()), [this](const config::Document& doc) { return build(doc); }};
};

TEST_F(Workspaces, AFileIsIndexedOnceByTheFirstViewThatNeedsIt) {
  const std::string a = load("a.env", "A=1\nB=\n");
  const std::string b = load("b.env", "A=2\n");
  // A path that was never written still becomes a file record, which is why Compare later builds
  // three indexes.
  app.LoadPaths({files / "unreadable.env"});
  app.Files();
  EXPECT_EQ(builds, 0) << "loading and listing build no index";

  app.Inspect(a, {});
  // A different query on the same file reuses the index built above.
  app.Inspect(a, {0, 1, "a", "", true});
  EXPECT_EQ(builds, 1);
  app.Compare({});
  // Compare also needs indexes for b and the unreadable file, adding two builds to the one for a.
  EXPECT_EQ(builds, 3);
  app.CompareBaseline(a, b, {});
  app.PreviewReport("txt", false);
  app.Compare({0, 5, "b", "warnings", false});
  EXPECT_EQ(builds, 3) << "kept for every later view";

  for (const SharedFile& file : *app.snapshot()) {
    // The summary kept on each record must match one recomputed from its index.
    EXPECT_EQ(config::summaryOf(file->indexed()), file->summary()) << file->document().Name;
  }
}

TEST_F(Workspaces, ViewsAtOnceOnANewFileBuildItsIndexOnce) {
  const std::string a = load("a.env", "A=1\nB=2\nC=${A}\n");
  std::vector<std::thread> views;
  for (int t = 0; t < 8; ++t) {
    // Odd threads inspect and even threads compare, all racing on a file that has no index yet.
    views.emplace_back([&, t] { t % 2 ? (void)app.Inspect(a, {}) : (void)app.Compare({}); });
  }
  for (auto& v : views) v.join();
  EXPECT_EQ(builds, 1);
}

// A Compare held up inside its work (here while it builds an index) holds
// no lock: loads, removals, the close guard and other views go on, and the
// Compare still answers for the workspace as it was when it began.
TEST_F(Workspaces, LoadsAndRemovalsGoOnWhileACompareRuns) {
  const std::string a = load("a.env", "PORT=1\n");
  const std::string b = load("b.env", "PORT=2\nHOST=x\n");
  holdUp = true;
  auto compare = std::async(std::launch::async, [&] { return app.Compare({0, 200, "", "", true}); });
  // Waits until the held-up build has started, so the Compare is surely in progress.
  building.get_future().wait();

  auto others = std::async(std::launch::async, [&] {
    const std::string c = load("c.env", "PORT=3\n");
    app.Remove(a);
    const bool keptOpen = app.beforeClose();
    app.Inspect(c, {});
    return std::make_pair(c, keptOpen);
  });
  // Sixty seconds bounds the wait, so a blocked load or removal fails the test instead of hanging
  // it.
  const bool othersEnded = others.wait_for(60s) == std::future_status::ready;
  const bool compareWaited = compare.wait_for(0s) == std::future_status::timeout;
  // The gate opens before any ASSERT can return. Otherwise the destructor of the std::async future
  // would wait forever on the held Compare.
  open.set_value();
  ASSERT_TRUE(othersEnded) << "a load or removal waited for the Compare";
  EXPECT_TRUE(compareWaited);
  const auto [c, keptOpen] = others.get();
  EXPECT_FALSE(keptOpen) << "no import runs, so the window may close";

  const config::Comparison seen = compare.get();
  // The held Compare still reports a and b, even though a was removed in the meantime.
  EXPECT_EQ(idsOf(seen.Files), (Strings{a, b})) << "the workspace the Compare began with";
  for (const auto& row : seen.Rows) EXPECT_EQ(row.Cells.size(), 2u);
  EXPECT_EQ(idsOf(app.Compare({}).Files), (Strings{b, c}));
  EXPECT_EQ(idsOf(app.Files()), (Strings{b, c}));
}

}  // namespace
}  // namespace varnel::app
