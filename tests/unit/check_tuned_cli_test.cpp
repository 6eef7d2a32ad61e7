// varnel-cli check tuned: codes chosen on the command line, the repository
// file found or named, inline suppressions, the precise secrets and the rule
// on every form.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "shell_run.h"
#include "temp_folder.h"

namespace {

using varnel::test::CliRun;

CliRun check(const std::string& folder, const std::string& args) {
  return varnel::test::run("cd " + folder + " && " + VARNEL_CLI + " check " + args + " 2>&1");
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A small repository: a Helm chart full of empty defaults, a .env file with
// suppressions, and a vendored file.
struct Repository {
  Repository() {
    root.write(".git/HEAD", "ref: refs/heads/main\n");
    root.write("charts/app/values.yaml", "resources: {}\ntolerations: []\nimage:\n  tag: \"\"\n");
    root.write(".env",
               "A=\n"
               "# varnel: ignore[secret]\n"
               "API_KEY=Zq7mP2vLx9wQ\n"
               "B=1 # varnel: ignore[empty]\n"
               "TOKEN_TTL=3600\n"
               "D=1\nD=2\n");
    root.write("vendor/lib.yaml", "x: \"\"\n");
    root.write("sub/keep", "");
  }
  varnel::test::TempFolder root;
};

TEST(CliCheckTuned, CodesOnTheCommandLine) {
  Repository repo;
  const std::string files = ".env charts/app/values.yaml";
  struct Case {
    std::string args;
    int status;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"--fail-on warning " + files, 1, {"[empty] A", "[empty] resources", "[duplicate] D"}, {"API_KEY", "TOKEN_TTL"}},
      {"--fail-on warning --ignore empty " + files, 1, {"[duplicate] D"}, {"[empty]"}},
      {"--fail-on warning --ignore empty --ignore duplicate,unused-suppression " + files, 0, {}, {"[empty]", "[duplicate]"}},
      {"--select duplicate " + files, 0, {"[duplicate] D"}, {"[empty]", "unused suppression"}},
      {"--secrets broad " + files, 0, {"[secret] TOKEN_TTL"}, {"[secret] API_KEY"}},
      {"--ignore emptyy " + files, 2, {"unknown finding code \"emptyy\""}, {}},
  };
  for (const Case& c : cases) {
    const CliRun run = check(repo.root.path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    for (const std::string& p : c.present) EXPECT_TRUE(contains(run.out, p)) << c.args << ": " << p << "\n" << run.out;
    for (const std::string& a : c.absent) EXPECT_FALSE(contains(run.out, a)) << c.args << ": " << a << "\n" << run.out;
  }
}

TEST(CliCheckTuned, SuppressionsHideTheirLinesAndSayWhenTheyHideNothing) {
  Repository repo;
  const CliRun run = check(repo.root.path(), ".env");
  EXPECT_FALSE(contains(run.out, "API_KEY")) << run.out;
  EXPECT_TRUE(contains(run.out, ".env:4:1: info: Suppression hides no finding. [unused suppression]")) << run.out;
}

TEST(CliCheckTuned, TheRepositoryFileFromTheWorkingFolderUp) {
  Repository repo;
  repo.root.write(".varnel.toml",
                  "exclude = [\"vendor/**\"]\nfail-on = \"warning\"\n\n"
                  "[[ignore]]\npaths = [\"charts/**\"]\ncodes = [\"empty\"]\n");
  const std::string all = "../.env ../charts/app/values.yaml ../vendor/lib.yaml";
  CliRun run = check(repo.root / "sub", all);
  EXPECT_EQ(run.status, 1) << run.out;  // its fail-on: the .env file's warnings
  EXPECT_FALSE(contains(run.out, "values.yaml")) << run.out;
  EXPECT_FALSE(contains(run.out, "vendor")) << run.out;
  EXPECT_TRUE(contains(run.out, "2 files checked")) << run.out;

  run = check(repo.root / "sub", "--fail-on error " + all);
  EXPECT_EQ(run.status, 0) << "the command line's fail-on wins\n" << run.out;
  run = check(repo.root / "sub", "--no-config " + all);
  EXPECT_TRUE(contains(run.out, "vendor/lib.yaml")) << run.out;
  EXPECT_TRUE(contains(run.out, "3 files checked")) << run.out;

  repo.root.write("other.toml", "select = [\"duplicate\"]\n");
  run = check(repo.root / "sub", "--config ../other.toml " + all);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\\[duplicate\\] D\n3 files checked"))) << run.out;

  repo.root.write(".varnel.toml", "select = [\"duplicate\"]\n\nsecrets = \"sideways\"\n");
  run = check(repo.root / "sub", all);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.out, ".varnel.toml:3: secrets must be one of broad, precise")) << run.out;
}

TEST(CliCheckTuned, TheRuleReachesEveryForm) {
  varnel::test::TempFolder folder;
  folder.write(".env", "STRIPE=sk_live_51HqLr2Kx9Pd0Vw7YtZc3Nb8Qa5Ue1Mf4Gh6Jk\n");
  EXPECT_TRUE(contains(check(folder.path(), "--format json .env").out, "\"rule\":\"stripe-secret-key\""));
  EXPECT_TRUE(contains(check(folder.path(), "--format sarif .env").out, "\"properties\": {\n            \"rule\": \"stripe-secret-key\""))
      << check(folder.path(), "--format sarif .env").out;
  EXPECT_TRUE(contains(check(folder.path(), ".env").out, "Possible secret (stripe-secret-key)."));
}

TEST(CliCheckTuned, TheRepositoryFileChoosesTheReading) {
  varnel::test::TempFolder root;
  root.write(".git/HEAD", "ref: refs/heads/main\n");
  root.write("all.yaml", "a: 1\n---\nb: 2\n");
  EXPECT_EQ(check(root.path(), "all.yaml").status, 0) << "check reads extended by default";
  root.write(".varnel.toml", "extended = false\n");
  CliRun run = check(root.path(), "all.yaml");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(contains(run.out, "Multiple YAML documents are unsupported.")) << run.out;
  EXPECT_EQ(check(root.path(), "--extended all.yaml").status, 0) << "the command line wins";
}

}  // namespace
