// The walk of check's folders: order, fixed skips, Git's ignores, exclude
// globs and links.
#include "walk/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace varnel::walk {
namespace {

// Each list is filled in the order the sink is called. Files and skips hold paths relative to the
// root, and skips carry their reason after a space. Unlisted folders keep the full path the walk
// gave.
struct Seen {
  std::vector<std::string> files, skipped, unlisted;
};

// The walk of `root`, every path shown below it.
Seen walked(const std::string& root, const Options& options = {}) {
  Seen seen;
  // Drops the root and the slash after it, so root "/tmp/r" and path "/tmp/r/a/b.env" give
  // "a/b.env". Every path the sink gets must therefore start with the root and a separator.
  const auto below = [&](const std::string& path) { return path.substr(root.size() + 1); };
  // The sink has three callbacks: a file found, a path skipped with its reason, and a folder that
  // could not be listed. The int passed with the unlisted folder is not used here.
  const Sink sink{[&](std::string path) { seen.files.push_back(below(path)); },
                  [&](const std::string& path, Skip why) {
                    // Any Skip other than ignored or excluded is written as "link".
                    const char* reason = why == Skip::ignored ? "ignored" : why == Skip::excluded ? "excluded" : "link";
                    seen.skipped.push_back(below(path) + " " + reason);
                  },
                  [&](const std::string& path, int) { seen.unlisted.push_back(path); }};
  // Only names this predicate accepts are reported as files. That is why "notes.txt" never shows,
  // and why a bare ".env" counts: it ends with "env".
  const auto configuration = [](std::string_view name) {
    return name.ends_with("env") || name.ends_with(".json") || name.ends_with(".yaml") || name.ends_with(".ini") ||
           name.ends_with(".toml");
  };
  walkTree(root, options, configuration, sink);
  return seen;
}

bool gitAvailable() { return std::system("git --version >/dev/null 2>&1") == 0; }

void git(const std::string& folder, const std::string& args) {
  ASSERT_EQ(std::system(("cd '" + folder + "' && git " + args + " >/dev/null 2>&1").c_str()), 0) << args;
}

using Files = std::vector<std::string>;

// At the top level, byte order puts ".env" (0x2E) before "B.yaml" (0x42) before the lowercase
// names. Folder "a" precedes "a-b.toml" as a shorter prefix, and "a-b.toml" precedes "a.env" since
// '-' is 0x2D. The contents of "a" come out right after its place in that order.
TEST(Walk, DepthFirstInByteOrderAtEachLevel) {
  const test::TempFolder folder;
  for (const char* name : {"b.env", "a/z.json", "a/b/c.ini", "a.env", "B.yaml", ".env", "a-b.toml", "notes.txt"}) {
    folder.write(name, "");
  }
  EXPECT_EQ(walked(folder.path()).files, (Files{".env", "B.yaml", "a/b/c.ini", "a/z.json", "a-b.toml", "a.env", "b.env"}));
}

TEST(Walk, AnyNumberOfWorkersShowsWhatOneDoes) {
  const test::TempFolder folder;
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    // Each i gives an .env file under t(i%9)/s(i%4) and a .min.json file in t(i%9). Every tenth i
    // also adds a top-level .yaml file, 20 in all.
    folder.write("t" + std::to_string(i % 9) + "/s" + std::to_string(i % 4) + "/f" + n + ".env", "");
    folder.write("t" + std::to_string(i % 9) + "/f" + n + ".min.json", "");
    if (i % 10 == 0) folder.write("top" + n + ".yaml", "");
  }
  // The link lies inside t1 and points back at t1, under a name the configuration predicate
  // accepts.
  std::filesystem::create_symlink(folder / "t1", folder / "t1/s0/loop.env");
  const Options alone{.gitIgnores = false, .excludes = {"*.min.json", "s3"}, .workers = 1};
  Options pooled = alone;
  const Seen one = walked(folder.path(), alone);
  // The 200 .min.json files are excluded. So are the 50 .env files whose i%4 is 3, since they sit
  // under s3. That leaves 150 .env files plus 20 .yaml files, 170 in all.
  EXPECT_EQ(one.files.size(), 170u);
  // Both the files and the skips must match the single-worker walk entry by entry, order included.
  for (const unsigned workers : {2u, 4u, 16u}) {
    pooled.workers = workers;
    const Seen many = walked(folder.path(), pooled);
    EXPECT_EQ(many.files, one.files) << workers;
    EXPECT_EQ(many.skipped, one.skipped) << workers;
  }
}

TEST(Walk, VersionControlAndDependencyFoldersAreNeverEntered) {
  const test::TempFolder folder;
  for (const char* name : {".git/config.json", ".hg/a.env", ".svn/a.env", "node_modules/x/package.json",
                           ".github/ci.yaml", "Node_Modules/a.env", "vendor/a.env"}) {
    folder.write(name, "");
  }
  const Seen seen = walked(folder.path(), {.gitIgnores = false, .excludes = {}, .workers = 1});
  // ".git", ".hg", ".svn" and "node_modules" are never entered. The match is on exact case, so
  // "Node_Modules" is walked, as are ".github" and "vendor".
  EXPECT_EQ(seen.files, (Files{".github/ci.yaml", "Node_Modules/a.env", "vendor/a.env"}));
  EXPECT_TRUE(seen.skipped.empty());
}

TEST(Walk, LinksAreSkippedNeverFollowed) {
  const test::TempFolder folder, outside;
  outside.write("secret.env", "");
  folder.write("a/real.env", "");
  // Three links: a folder outside the root, a folder that loops back to the root, and a file
  // beside its target.
  std::filesystem::create_symlink(outside.path(), folder / "a/out");
  std::filesystem::create_symlink(folder.path(), folder / "a/loop");
  std::filesystem::create_symlink(folder / "a/real.env", folder / "a/alias.env");
  const Seen seen = walked(folder.path());
  // "secret.env" never appears, so the link to the outside folder is not entered.
  EXPECT_EQ(seen.files, (Files{"a/real.env"}));
  EXPECT_EQ(seen.skipped, (Files{"a/alias.env link"}));
}

TEST(Walk, ExcludeGlobs) {
  const test::TempFolder folder;
  for (const char* name : {"app.json", "app.min.json", "fixtures/a.env", "src/fixtures/b.env", "src/c.env",
                           "deep/x/y.toml"}) {
    folder.write(name, "");
  }
  struct Case {
    std::vector<std::string> globs;
    Files files;
  } cases[] = {
      {{"*.min.json"}, {"app.json", "deep/x/y.toml", "fixtures/a.env", "src/c.env", "src/fixtures/b.env"}},
      {{"fixtures"}, {"app.json", "app.min.json", "deep/x/y.toml", "src/c.env"}},
      {{"/fixtures/"}, {"app.json", "app.min.json", "deep/x/y.toml", "src/c.env", "src/fixtures/b.env"}},
      {{"src/*.env"}, {"app.json", "app.min.json", "deep/x/y.toml", "fixtures/a.env", "src/fixtures/b.env"}},
      {{"deep/*", "*.json"}, {"fixtures/a.env", "src/c.env", "src/fixtures/b.env"}},
      {{"app.json/"}, {"app.json", "app.min.json", "deep/x/y.toml", "fixtures/a.env", "src/c.env",
                       "src/fixtures/b.env"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walked(folder.path(), {.gitIgnores = true, .excludes = c.globs, .workers = 1}).files, c.files) << c.globs.front();
  }
}

TEST(Walk, WhatGitIgnoresIsSkippedUnlessAsked) {
  // Without a git binary the work tree cannot be created, so the test skips.
  if (!gitAvailable()) GTEST_SKIP() << "git is not installed";
  const test::TempFolder folder;
  folder.write(".gitignore", "build/\n*.local.env\n");
  for (const char* name : {"app.env", "build/out.json", "dev.local.env", "tracked.local.env", "sub/x.yaml"}) {
    folder.write(name, "");
  }
  // The repository is created after the files are written. "add -f" then forces the tracked file
  // past the "*.local.env" rule.
  git(folder.path(), "init -q .");
  git(folder.path(), "add -f tracked.local.env");
  const Seen seen = walked(folder.path());
  EXPECT_EQ(seen.files, (Files{"app.env", "sub/x.yaml", "tracked.local.env"})) << "a tracked file is never ignored";
  // An ignored folder is reported once under its own name, and its contents are not entered.
  EXPECT_EQ(seen.skipped, (Files{"build ignored", "dev.local.env ignored"}));
  EXPECT_EQ(walked(folder.path(), {.gitIgnores = false, .excludes = {}, .workers = 1}).files,
            (Files{"app.env", "build/out.json", "dev.local.env", "sub/x.yaml", "tracked.local.env"}));

  // A subfolder of the work tree, walked on its own.
  folder.write("sub/.gitignore", "*.yaml\n");
  // A subfolder walked as its own root still obeys its own .gitignore, with paths relative to that
  // subfolder.
  EXPECT_EQ(walked(folder / "sub").skipped, (Files{"x.yaml ignored"}));
}

TEST(Walk, OutsideAWorkTreeOnlyTheFixedSkipsApply) {
  const test::TempFolder folder;
  folder.write(".gitignore", "*.env\n");
  folder.write("a.env", "");
  // No "git init" runs here, so the .gitignore rule for "*.env" has no effect.
  EXPECT_EQ(walked(folder.path()).files, (Files{"a.env"}));
}

TEST(Walk, AFolderThatCannotBeListedIsReported) {
  // The root user can list a folder whose mode is 0, so the unlisted case cannot be produced.
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  const test::TempFolder folder;
  folder.write("closed/a.env", "");
  folder.write("open.env", "");
  ::chmod((folder / "closed").c_str(), 0);
  // The mode is put back right after the walk and before any check, so the folder is readable
  // again before the test ends.
  const Seen seen = walked(folder.path());
  ::chmod((folder / "closed").c_str(), 0700);
  EXPECT_EQ(seen.files, (Files{"open.env"}));
  // The unlisted folder is reported as the full path, not relative to the root.
  EXPECT_EQ(seen.unlisted, (Files{folder / "closed"}));
}

}  // namespace
}  // namespace varnel::walk
