// varnel-cli as a process for people and CI: check's forms, exit status and
// accepted findings, and the text tables of compare and baseline.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell_run.h"
#include "temp_folder.h"

namespace {

using varnel::test::CliRun;

// Runs varnel-cli in `folder` and reads its standard output.
CliRun cli(const std::string& folder, const std::string& args, const std::string& environment = "") {
  return varnel::test::run("cd " + folder + " && " + environment + " " + VARNEL_CLI + " " + args + " 2>/dev/null");
}

CliRun check(const std::string& folder, const std::string& args, const std::string& environment = "") {
  return cli(folder, "check " + args, environment);
}

const std::string fixtures = VARNEL_FIXTURES_DIR;
const std::string checkFixtures = fixtures + "/check";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

std::string read(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(CliCheck, TextSortedByFileAndLineThenTheCount) {
  const CliRun run = check(fixtures, "check");
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> shown = lines(run.out);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "6 files checked: 1 error, 7 warnings, 0 infos") << "clean/app.ini too";
  for (const char* expected : {
           "check/.env:3:1: warning: Duplicate variable; the final value is used for comparison. [duplicate] DB_HOST",
           "check/.env:4:1: warning: Variable HOST is not defined in this file. Process environment and other files "
           "are not consulted. [unresolved reference] URL",
           "check/broken.toml:3:1: error: Invalid TOML syntax or unsupported structure. Check quoting, delimiters and "
           "duplicate declarations. [syntax]",
       }) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected << "\n" << run.out;
  }
  const std::regex finding(R"(([^:]+):(\d+):(\d+): (error|warning|info): .+ \[[a-z_ ]+\]( .+)?)");
  std::pair<std::string, long> previous;
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(shown[i], m, finding)) << shown[i];
    const std::pair<std::string, long> place{m[1], std::stol(m[2])};
    EXPECT_LE(previous, place) << shown[i];
    previous = place;
  }
}

TEST(CliCheck, NoFormShowsAValue) {
  for (const char* format : {"text", "json", "sarif", "github"}) {
    const CliRun run = check(fixtures, std::string("--format ") + format + " check --baseline check/.env.example");
    EXPECT_EQ(run.status, 1) << format;
    for (const char* value : {"localhost", "db.internal", "svc", "http:", "8080"}) {
      EXPECT_FALSE(contains(run.out, value)) << format << " shows " << value;
    }
  }
}

TEST(CliCheck, JsonAndGithubForms) {
  const CliRun json = check(checkFixtures, "--format json .env");
  EXPECT_TRUE(contains(json.out, R"({"file":".env","line":3,"column":1,"severity":"warning","code":"duplicate",)"))
      << json.out;
  EXPECT_TRUE(contains(json.out, R"("errors":0,"warnings":3,"infos":0)")) << json.out;

  // The key holds a comma, a colon and a newline.
  const CliRun github = check(checkFixtures, "--format github keys.json");
  EXPECT_TRUE(std::regex_match(github.out, std::regex(R"(::warning file=keys\.json,line=\d+,col=\d+,)"
                                                      R"(title=empty \["a%2Cb%3Ac\\nd"\]::Empty value\.\n)")))
      << github.out;
}

TEST(CliCheck, ExitStatusFollowsFailOn) {
  struct Case {
    const char* paths;
    const char* failOn;
    int status;
  } cases[] = {
      {"check", "", 1},
      {"check", "--fail-on error", 1},
      {"check", "--fail-on warning", 1},
      {"check", "--fail-on never", 0},
      {"check/.env", "", 0},
      {"check/.env", "--fail-on warning", 1},
      {"check/.env", "--fail-on never", 0},
      {"check/clean", "--fail-on warning", 0},
      {"check/clean", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(fixtures, std::string(c.failOn) + " " + c.paths).status, c.status) << c.paths << " " << c.failOn;
  }
}

TEST(CliCheck, UsageErrorsAndUnreadableArgumentsGiveTwo) {
  for (const char* args : {"", "/no/such/file.env", "check /no/such/file.env", "--format xml check",
                           "--fail-on info check", "--color sometimes check", "--accepted /no/such/file check",
                           "--baseline /no/such/.env.example check", "--baseline check/broken.toml check/.env",
                           "--baseline check check/.env", "--write-accepted check/.env check"}) {
    EXPECT_EQ(check(fixtures, args).status, 2) << args;
  }
}

TEST(CliCheck, BaselineMissingKeysAreErrorsAtTheTemplateExtraKeysWarnings) {
  const CliRun run = check(checkFixtures, "--baseline .env.example .env");
  EXPECT_EQ(run.status, 1);
  const std::regex missing(R"(\.env\.example:\d+:\d+: error: Key of the template is missing from \.env\. )"
                           R"(\[missing baseline key\] DB_PORT)");
  const std::regex extra(R"(\.env:\d+:\d+: warning: Key is not in the template\. \[extra key\] (API_TOKEN|URL))");
  int missingSeen = 0, extraSeen = 0;
  for (const std::string& line : lines(run.out)) {
    missingSeen += std::regex_match(line, missing);
    extraSeen += std::regex_match(line, extra);
  }
  EXPECT_EQ(missingSeen, 1) << run.out;
  EXPECT_EQ(extraSeen, 2) << run.out;
}

TEST(CliCheck, ColourOnlyWhenAskedOrOnATerminal) {
  EXPECT_TRUE(contains(check(checkFixtures, "--color always .env").out, "\033["));
  EXPECT_TRUE(contains(check(checkFixtures, "--color always .env", "NO_COLOR=1").out, "\033["));
  EXPECT_FALSE(contains(check(checkFixtures, "--color never .env").out, "\033["));
  EXPECT_FALSE(contains(check(checkFixtures, ".env").out, "\033[")) << "standard output is a pipe";
}

TEST(CliCheck, AcceptedFindingsHideWhatIsKnownAndSayWhatIsGone) {
  const varnel::test::TempFolder folder;
  const std::string dir = folder.path();
  folder.write(".env", "TOKEN=hunter2\nEMPTY=\nTOKEN=hunter3\n");
  const std::string none = "1 file checked: 0 errors, 0 warnings, 0 infos\n";

  const CliRun written = check(dir, "--write-accepted accepted.txt .env");
  ASSERT_EQ(written.status, 0);
  EXPECT_EQ(written.out, folder / "accepted.txt\n");
  const std::string accepted = read(folder / "accepted.txt");
  EXPECT_EQ(accepted.front(), '#');
  EXPECT_TRUE(contains(accepted, "\n.env\tduplicate\tTOKEN\n")) << accepted;
  EXPECT_FALSE(contains(accepted, "hunter")) << accepted;
  EXPECT_EQ(check(dir, "--write-accepted accepted.txt .env").status, 2) << "only a new file is written";
  std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "link.txt");
  EXPECT_EQ(check(dir, "--write-accepted link.txt .env").status, 2) << "a link is never followed";
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.txt"));
  EXPECT_EQ(read(folder / "accepted.txt"), accepted);

  const std::string warningsFail = "--accepted accepted.txt --fail-on warning .env";
  EXPECT_EQ(check(dir, warningsFail).out, none);
  EXPECT_EQ(check(dir, warningsFail).status, 0);

  folder.write(".env", "# moved\n\nTOKEN=hunter2\nEMPTY=\nTOKEN=hunter3\n");
  EXPECT_EQ(check(dir, warningsFail).out, none);

  folder.write(".env", "# moved\n\nTOKEN=hunter2\nEMPTY=\nTOKEN=hunter3\nNEW=\n");
  CliRun run = check(dir, warningsFail);
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(lines(run.out).size(), 2u) << run.out;
  EXPECT_TRUE(std::regex_match(lines(run.out)[0], std::regex(R"(\.env:\d+:\d+: warning: Empty value\. \[empty\] NEW)")))
      << run.out;

  folder.write(".env", "# moved\n\nTOKEN=hunter2\nTOKEN=hunter3\n");
  run = check(dir, warningsFail);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex(R"(accepted\.txt:\d+:1: info: Accepted empty finding in \.env no longer occurs\. )"
                          R"(\[accepted\] EMPTY\n1 file checked: 0 errors, 0 warnings, 1 info\n)")))
      << run.out;

  folder.write("broken.txt", "# a line that is no fingerprint follows\n.env duplicate TOKEN\n");
  EXPECT_EQ(check(dir, "--accepted broken.txt .env").status, 2);
}

// As the pre-commit hook runs it: only the staged files are named.
TEST(CliCheck, AcceptedFindingsOfFilesNotCheckedAreNotReportedGone) {
  const varnel::test::TempFolder folder;
  const std::string dir = folder.path();
  folder.write("a.env", "A=\n");
  folder.write("sub/b.env", "B=\n");
  ASSERT_EQ(check(dir, "--write-accepted accepted.txt a.env sub/b.env").status, 0);
  const std::string none = "1 file checked: 0 errors, 0 warnings, 0 infos\n";
  EXPECT_EQ(check(dir, "--accepted accepted.txt a.env").out, none);
  EXPECT_EQ(check(dir, "--accepted accepted.txt sub/b.env").out, none);

  folder.write("a.env", "A=1\n");
  const CliRun gone = check(dir, "--accepted accepted.txt a.env");
  EXPECT_TRUE(contains(gone.out, "Accepted empty finding in a.env no longer occurs.")) << gone.out;
  EXPECT_FALSE(contains(gone.out, "b.env")) << gone.out;
}

CliRun checkWithErrors(const std::string& folder, const std::string& args) {
  return varnel::test::run("cd " + folder + " && " + VARNEL_CLI + " check " + args + " 2>&1");
}

TEST(CliCheckWalk, FoldersAreWalkedToTheBottom) {
  const varnel::test::TempFolder folder;
  folder.write("svc/api/.env", "A=1\n");
  folder.write("svc/web/config.yaml", "a: [\n");
  folder.write("README.md", "# no configuration here\n");
  const CliRun run = check(folder.path(), ".");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_TRUE(contains(run.out, "svc/web/config.yaml:")) << run.out;
  EXPECT_TRUE(run.out.ends_with("2 files checked: 1 error, 0 warnings, 0 infos\n")) << run.out;
}

TEST(CliCheckWalk, NothingUnreadPasses) {
  const varnel::test::TempFolder folder;
  folder.write("empty/README.md", "");
  folder.write("a.env", "A=1\n");
  const CliRun empty = checkWithErrors(folder.path(), "empty a.env");
  EXPECT_EQ(empty.status, 2);
  EXPECT_TRUE(contains(empty.out, "varnel-cli check: no configuration files found in empty\n")) << empty.out;
  EXPECT_EQ(check(folder.path(), "/no/such/folder").status, 2);
  std::filesystem::create_symlink(folder / "gone.env", folder / "broken.env");
  const CliRun broken = check(folder.path(), "broken.env");
  EXPECT_EQ(broken.status, 2) << broken.out;
}

// Far beyond the workspace's 500 files: a broken file at the end is still found.
TEST(CliCheckWalk, NoWorkspaceLimits) {
  const varnel::test::TempFolder folder;
  for (int i = 0; i < 1200; ++i) folder.write("svc" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".env", "A=1\n");
  folder.write("svc2/zz.json", "{");
  const CliRun run = check(folder.path(), "svc0 svc1 svc2");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.out, "svc2/zz.json:1:")) << run.out.substr(0, 300);
  EXPECT_TRUE(run.out.ends_with("1201 files checked: 1 error, 0 warnings, 0 infos\n")) << run.out;

  std::string big;
  for (int i = 0; i < 90000; ++i) big += "K" + std::to_string(i) + "=v\n";
  for (const char* name : {"big/a.env", "big/b.env", "big/c.env"}) folder.write(name, big);
  folder.write("big/d.env", big + "not a line\n");
  const CliRun large = check(folder.path(), "big");
  EXPECT_EQ(large.status, 1);
  EXPECT_TRUE(std::regex_search(large.out, std::regex(R"(big/d\.env:\d+:\d+: error:)"))) << large.out;
  EXPECT_TRUE(large.out.ends_with("4 files checked: 1 error, 0 warnings, 0 infos\n")) << large.out;
}

TEST(CliCheckWalk, AnyNumberOfWorkersPrintsWhatOneDoes) {
  const varnel::test::TempFolder folder;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    folder.write("t" + std::to_string(i % 7) + "/f" + n + ".env", "A" + n + "=\nA" + n + "=x\nU=$NOPE" + n + "\n");
    folder.write("t" + std::to_string(i % 5) + "/g" + n + ".json", i % 11 == 0 ? "{" : "{\"k\": \"\"}");
  }
  for (const char* format : {"text", "json", "sarif", "github"}) {
    const std::string args = std::string("--format ") + format + " --baseline t0/f0.env .";
    const CliRun one = check(folder.path(), "--jobs 1 " + args);
    for (const char* jobs : {"2", "8", "33"}) {
      const CliRun many = check(folder.path(), std::string("--jobs ") + jobs + " " + args);
      EXPECT_EQ(many.status, one.status) << format << " " << jobs;
      EXPECT_EQ(many.out, one.out) << format << " " << jobs;
    }
  }
  EXPECT_EQ(check(folder.path(), "--jobs 0 .").status, 2);
}

TEST(CliCheckWalk, GitIgnoresExcludesAndLinksAreCountedAsSkipped) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  const varnel::test::TempFolder folder;
  folder.write(".gitignore", "dist/\n*.local.env\n");
  folder.write("app.env", "A=1\n");
  folder.write("dev.local.env", "A=\n");
  folder.write("dist/out.json", "{");
  folder.write("fixtures/bad.json", "{");
  std::filesystem::create_symlink(folder / "app.env", folder / "alias.env");
  ASSERT_EQ(std::system(("cd " + folder.path() + " && git init -q .").c_str()), 0);
  const CliRun run = check(folder.path(), "--exclude fixtures .");
  EXPECT_EQ(run.out, "1 file checked, 4 skipped (2 ignored by Git, 1 excluded, 1 symbolic link): 0 errors, 0 "
                     "warnings, 0 infos\n");
  const CliRun all = check(folder.path(), "--no-ignore --exclude '*/bad.json' --exclude fixtures .");
  EXPECT_TRUE(all.out.ends_with("3 files checked, 2 skipped (1 excluded, 1 symbolic link): 1 error, 1 warning, 0 infos\n"))
      << all.out;
  EXPECT_EQ(check(folder.path(), "alias.env").out, "1 file checked: 0 errors, 0 warnings, 0 infos\n")
      << "a link named is read";
}

TEST(CliViewText, AlignedInTerminalColumnsAndMaskedUnlessRevealed) {
  const varnel::test::TempFolder folder;
  folder.write("a.json", R"({"日本": 1, "b": ""})");
  folder.write("b.json", "{\"c\u00e9\": \"x\\ty\", \"日本\": 22}");
  const CliRun masked = cli(folder.path(), "compare --format text a.json b.json");
  EXPECT_EQ(masked.status, 1);
  EXPECT_EQ(masked.out,
            "KEY       STATUS          a.json    b.json\n"
            "[\"c\u00e9\"]    missing         (absent)  ••••••••\n"
            "[\"日本\"]  different       ••••••••  ••••••••\n"
            "b         missing, empty  (empty)   (absent)\n"
            "3 rows\n");
  const CliRun revealed = cli(folder.path(), "compare --format text --reveal a.json b.json");
  EXPECT_TRUE(contains(revealed.out, "(absent)  x\\ty\n")) << revealed.out;
  EXPECT_TRUE(contains(revealed.out, "different       1         22\n")) << revealed.out;
  EXPECT_EQ(cli(folder.path(), "compare a.json b.json").out.front(), '{') << "JSON stays the default";
}

TEST(CliViewText, BaselineStatusesColouredOnlyWhenAsked) {
  const std::string views = fixtures + "/views";
  const CliRun plain = cli(views, "baseline --format text actual.env example.env");
  EXPECT_FALSE(contains(plain.out, "\033[")) << "standard output is a pipe";
  EXPECT_TRUE(contains(plain.out, "KEY ")) << plain.out;
  const CliRun coloured = cli(views, "baseline --format text --color always actual.env example.env");
  EXPECT_TRUE(contains(coloured.out, "\033[31mmissing baseline key\033[0m")) << coloured.out;
  EXPECT_EQ(plain.status, coloured.status);
  EXPECT_EQ(cli(views, "baseline --format html actual.env example.env").status, 2);
}

}  // namespace
