// varnel-cli as a process: its output, masking and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "shell_run.h"
#include "temp_folder.h"
#include "test_support.h"
#include "varnel_version.h"

namespace {

using varnel::test::CliRun;
using varnel::test::run;

// With `errors` set, `out` holds standard error instead of standard output.
CliRun cli(const std::string& args, bool errors = false) {
  return run(std::string(VARNEL_CLI) + " " + args + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null"));
}

std::string fixture(const char* name) { return std::string(VARNEL_FIXTURES_DIR) + "/" + name; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CliInspect, MasksUnlessRevealed) {
  const CliRun masked = cli("inspect " + fixture("valid.json"));
  EXPECT_EQ(masked.status, 0);
  EXPECT_TRUE(contains(masked.out, "\"value\":\"••••••••\"")) << masked.out;
  EXPECT_FALSE(contains(masked.out, "hunter2"));
  EXPECT_TRUE(contains(masked.out, "\"path\":\"" + fixture("valid.json") + "\""));

  const CliRun revealed = cli("inspect --reveal " + fixture("valid.json"));
  EXPECT_TRUE(contains(revealed.out, "\"value\":\"hunter2\"")) << revealed.out;
}

TEST(CliInspect, OneArrayAndStatusOneWhenAnyFileIsInvalid) {
  const CliRun run = cli("inspect --pretty " + fixture("app.toml") + " " + fixture("broken.json") + " /no/such/file.env");
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.front(), '[');
  EXPECT_TRUE(contains(run.out, "\"value\": \"••••••••\""));
  EXPECT_TRUE(contains(run.out, "\"line\": 3")) << "the JSON syntax error stands on line 3";
  EXPECT_TRUE(contains(run.out, "\"message\": \"File could not be read.\""));
  EXPECT_TRUE(contains(run.out, "\"id\": \""));
}

TEST(CliInspect, UsageErrors) {
  EXPECT_EQ(cli("").status, 2);
  EXPECT_EQ(cli("inspect").status, 2);
  EXPECT_EQ(cli("inspect --bogus x.json").status, 2);
  EXPECT_EQ(cli("frobnicate").status, 2);
}

std::string view(const char* name) { return fixture("views/") + name; }

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CliCompare, ExitStatus) {
  struct Case {
    std::string args;
    int status;
  };
  const std::vector<Case> cases = {
      {"compare " + view("same_a.env") + " " + view("same_b.env"), 0},
      {"compare " + view("same_a.env"), 0},
      {"compare " + view("same_a.env") + " " + view("actual.env"), 1},
      {"compare --filter same " + view("same_a.env") + " " + view("actual.env"), 0},
      {"compare --search port " + view("same_a.env") + " " + view("actual.env"), 1},
      {"compare --search zzz " + view("same_a.env") + " " + view("actual.env"), 0},
      {"compare " + view("same_a.env") + " " + fixture("broken.json"), 1},
      {"compare " + fixture("broken.json"), 1},  // no rows, but nothing agreed either
      {"compare /no/such/file.env", 1},
      {"compare", 2},
      {"compare --filter", 2},
      {"compare --bogus " + view("same_a.env"), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(cli(c.args).status, c.status) << c.args;
}

// "empty" and "possible secrets" describe a value; only the statuses of
// --fail-on tell files apart, and expected differences do not count.
TEST(CliCompare, ExitStatusAnswersWhetherTheFilesDiffer) {
  varnel::test::TempFolder folder;
  const std::string example = varnel::test::readFile(view("laravel.env.example"));
  const std::string copies = folder.write("a/.env.example", example) + " " + folder.write("b/.env.example", example);
  const std::string regions = view("region_a.yaml") + " " + view("region_b.yaml");
  struct Case {
    std::string args;
    int status;
  };
  const std::vector<Case> cases = {
      {"compare " + copies, 0},
      {"compare --secrets precise " + copies, 0},
      {"compare --fail-on empty " + copies, 1},
      {"compare --fail-on \"possible secrets\" " + copies, 1},
      {"compare " + regions, 1},
      {"compare --expect-different deploy.region " + regions, 1},
      {"compare --expect-different '*.region' --expect-different deploy.replicas " + regions, 1},
      {"compare --expect-different '*.region' --expect-different 'deploy.re*' --expect-different '*.image' " + regions,
       0},
      {"compare --fail-on missing " + regions, 0},
      {"compare --fail-on missing,different " + regions, 1},
      {"compare --fail-on missing " + view("same_a.env") + " " + fixture("broken.json"), 0},
      {"compare --fail-on error " + view("same_a.env") + " " + fixture("broken.json"), 1},
      {"compare --fail-on sameish " + copies, 2},
      {"compare --fail-on " + copies, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(cli(c.args).status, c.status) << c.args;
}

TEST(CliCompare, ExpectedDifferencesReadExpectedInTheTable) {
  const CliRun run = cli("compare --format text --expect-different '*.region' " + view("region_a.yaml") + " " +
                         view("region_b.yaml"));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\\ndeploy\\.region +expected +"))) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\\ndeploy\\.replicas +different +"))) << run.out;
  const CliRun json = cli("compare --expect-different '*.region' " + view("region_a.yaml") + " " + view("region_b.yaml"));
  EXPECT_FALSE(contains(json.out, "expected")) << "the JSON rows keep the view's statuses";
}

// Every command reads with the secret detection it is given; check reads
// precisely unless told otherwise, the others broadly.
TEST(CliSecrets, EveryCommandTakesTheMode) {
  varnel::test::TempFolder folder;
  const std::string env =
      folder.write(".env", "TOKEN_TTL=3600\nSTRIPE_KEY=sk_live_51HqLr2Kx9Pd0Vw7YtZc3Nb8Qa5Ue1Mf4Gh6Jk\n");
  const std::string precise = "Possible secret (stripe-secret-key).";
  struct Case {
    std::string args;
    bool preciseFindings;
  };
  const std::vector<Case> cases = {
      {"inspect " + env, false},
      {"inspect --secrets precise " + env, true},
      {"report --format txt " + env, false},
      {"report --format txt --secrets precise " + env, true},
      {"check --format json " + env, true},
      {"check --format json --secrets broad " + env, false},
  };
  for (const auto& c : cases) {
    const CliRun run = cli(c.args);
    EXPECT_EQ(contains(run.out, precise), c.preciseFindings) << c.args << "\n" << run.out;
    if (c.args.starts_with("check")) {
      EXPECT_EQ(contains(run.out, "TOKEN_TTL"), !c.preciseFindings) << c.args;
    }
  }
  EXPECT_EQ(cli("compare --secrets precise --filter \"possible secrets\" --format text " + env).out.find("TOKEN_TTL"),
            std::string::npos);
  EXPECT_NE(cli("compare --filter \"possible secrets\" --format text " + env).out.find("TOKEN_TTL"), std::string::npos);
  EXPECT_EQ(cli("baseline --secrets precise --filter \"possible secrets\" --format text " + env + " " + env).out.find(
                "TOKEN_TTL"),
            std::string::npos);
  EXPECT_EQ(cli("example --secrets precise " + env).status, 0);
  EXPECT_EQ(cli("inspect --secrets loose " + env).status, 2);
}

TEST(CliCompare, PrintsEveryRowAsOnePage) {
  varnel::test::TempFolder folder;
  std::string body;
  for (int i = 0; i < 250; ++i) body += "K" + std::to_string(1000 + i) + "=v\n";
  const CliRun run = cli("compare --pretty " + folder.write("many.env", body) + " " + view("same_a.env"));
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.front(), '{');
  EXPECT_EQ(count(run.out, "\"status\": ["), 251u);
  EXPECT_TRUE(contains(run.out, "\"total\": 251,\n  \"page\": 0,\n  \"pages\": 1\n}"))
      << run.out.substr(run.out.size() - 80);
  EXPECT_FALSE(contains(run.out, "\"baseline\""));
}

TEST(CliCompare, MasksUnlessRevealed) {
  const std::string files = view("actual.env") + " " + view("example.env");
  EXPECT_FALSE(contains(cli("compare " + files).out, "hunter3"));
  EXPECT_TRUE(contains(cli("compare " + files).out, "\"value\":\"••••••••\""));
  EXPECT_TRUE(contains(cli("compare --reveal " + files).out, "\"value\":\"hunter3\""));
}

TEST(CliBaseline, ExitStatusAndRefusals) {
  varnel::test::TempFolder folder;
  const std::string link = folder / "link.env";
  std::filesystem::create_symlink(view("same_a.env"), link);
  struct Case {
    std::string args;
    int status;
    std::string error;
  };
  const std::string invalid =
      "varnel-cli baseline: baseline comparison requires two syntax-valid files; inspect validation errors first\n";
  const std::vector<Case> cases = {
      {"baseline " + view("actual.env") + " " + view("example.env"), 1, ""},
      {"baseline " + view("example.env") + " " + view("actual.env"), 1, ""},
      {"baseline " + view("same_a.env") + " " + view("same_b.env"), 0, ""},
      {"baseline --filter extra " + view("actual.env") + " " + view("example.env"), 0, ""},
      {"baseline --search b " + view("actual.env") + " " + view("example.env"), 1, ""},
      {"baseline " + view("same_a.env") + " " + view("same_a.env"), 2,
       "varnel-cli baseline: actual and baseline must be different files\n"},
      {"baseline " + fixture("broken.json") + " " + view("same_a.env"), 2, invalid},
      {"baseline /no/such/file.env " + view("same_a.env"), 2, invalid},
      {"baseline " + link + " " + view("same_b.env"), 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli(c.args).status, c.status) << c.args;
    if (!c.error.empty()) {
      EXPECT_EQ(cli(c.args, true).out, c.error) << c.args;
      EXPECT_TRUE(cli(c.args).out.empty()) << "no partial comparison";
    }
  }
  for (const char* usage : {"baseline", "baseline x.env", "baseline a.env b.env c.env", "baseline --search"}) {
    EXPECT_EQ(cli(usage).status, 2) << usage;
  }
}

TEST(CliBaseline, FailOnChoosesTheStatuses) {
  const std::string pair = view("actual.env") + " " + view("example.env");
  EXPECT_EQ(cli("baseline " + pair).status, cli("baseline --fail-on \"missing baseline key\" " + pair).status);
  EXPECT_EQ(cli("baseline --fail-on extra " + pair).status, 1);
  EXPECT_EQ(cli("baseline --fail-on \"cyclic reference\" " + view("same_a.env") + " " + view("same_b.env")).status, 0);
  EXPECT_EQ(cli("baseline --fail-on different " + pair).status, 2);
}

TEST(CliBaseline, PrintsTheHeaderAndEveryRow) {
  const CliRun run = cli("baseline --reveal " + view("actual.env") + " " + view("example.env"));
  ASSERT_EQ(run.out.rfind("{\"baseline\":{\"actual\":\"", 0), 0u) << run.out;
  EXPECT_TRUE(contains(run.out, "\"counts\":{\"missing\":1,\"present\":1,\"extra\":1,\"empty\":0,"));
  EXPECT_TRUE(contains(run.out, "\"status\":[\"missing baseline key\"]"));
  EXPECT_TRUE(contains(run.out, "\"value\":\"hunter3\""));
  EXPECT_TRUE(contains(run.out, "\"total\":3,\"page\":0,\"pages\":1}"));
}

}  // namespace

namespace {

// The report with its time of building left out.
std::string withoutTime(const std::string& report) {
  static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  return std::regex_replace(report, time, "TIME");
}

// Standard output and standard error of a command line, together.
CliRun shell(const std::string& line) { return run(line + " 2>&1"); }

TEST(CliReport, MaskedUnlessBothValueFlags) {
  const std::string files = view("actual.env") + " " + view("example.env");
  for (const std::string format : {"html", "json", "txt"}) {
    const CliRun masked = cli("report --format " + format + " " + files);
    EXPECT_EQ(masked.status, 0) << format;
    EXPECT_FALSE(contains(masked.out, "hunter3")) << format;
    EXPECT_TRUE(contains(masked.out, "••••••••")) << format;
    EXPECT_EQ(withoutTime(cli("report --format " + format + " --confirm-values " + files).out),
              withoutTime(masked.out))
        << format;

    const CliRun unconfirmed = cli("report --format " + format + " --include-values " + files, true);
    EXPECT_EQ(unconfirmed.status, 2);
    EXPECT_EQ(unconfirmed.out,
              "varnel-cli report: review the destination and explicitly confirm any included values\n");

    const CliRun shown = cli("report --format " + format + " --include-values --confirm-values " + files);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(contains(shown.out, "hunter3")) << format;
  }
}

TEST(CliReport, BaselineAndUsage) {
  const CliRun run = cli("report --format txt --baseline " + view("actual.env") + " " + view("example.env"));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.out, "COMPARISON\nActual: actual.env | Baseline: example.env\n")) << run.out;
  EXPECT_TRUE(contains(run.out, "B | missing baseline key | Missing in: actual.env\n")) << run.out;
  struct Case {
    std::string args;
    int status;
    std::string error;  // the last line of standard error, when it matters
  };
  const std::vector<Case> cases = {
      {"report " + view("actual.env"), 2, ""},
      {"report --format", 2, ""},
      {"report --format txt", 2, ""},
      {"report --format txt --bogus " + view("actual.env"), 2, ""},
      {"report --format txt --baseline " + view("actual.env"), 2, ""},
      {"report --format txt --baseline " + view("actual.env") + " " + view("example.env") + " " +
           view("same_a.env"),
       2, ""},
      {"report --format TXT " + view("actual.env"), 2, "varnel-cli report: choose HTML, JSON or TXT report format\n"},
      {"report --format txt --baseline " + view("actual.env") + " " + view("actual.env"), 2,
       "varnel-cli report: actual and baseline must be different files\n"},
      {"report --format txt --baseline " + fixture("broken.json") + " " + view("actual.env"), 2,
       "varnel-cli report: baseline comparison requires two syntax-valid files; inspect validation errors first\n"},
  };
  for (const auto& c : cases) {
    const CliRun r = cli(c.args, true);
    EXPECT_EQ(r.status, c.status) << c.args;
    if (!c.error.empty()) {
      EXPECT_EQ(r.out, c.error) << c.args;
    }
  }
}

TEST(CliReport, WritesOnlyNewFiles) {
  varnel::test::TempFolder folder;
  const std::string source = folder.write("Actual.env", "A=1\nC=hunter3\n");
  const std::string existing = folder.write("existing.html", "");
  const std::string destination = folder / "report.json";
  const CliRun saved = cli("report --format json " + source + " --output " + destination);
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.out, destination + "\n");
  const std::string written = varnel::test::readFile(destination);
  EXPECT_TRUE(written.starts_with("{\n  \"product\": \"Varnel\",")) << written;
  EXPECT_FALSE(contains(written, "hunter3"));

  struct Case {
    std::string output, error;
  };
  const std::vector<Case> cases = {
      {destination, "destination already exists; choose a new file name"},
      {existing, "destination already exists; choose a new file name"},
      {folder / "./Actual.env", "the destination is a source file; choose a new file"},
      {folder / "sub/../Actual.env", "the destination is a source file; choose a new file"},
      {folder / "missing/report.html", "cannot create destination"},
  };
  for (const auto& c : cases) {
    const CliRun r = cli("report --format html " + source + " --output " + c.output, true);
    EXPECT_EQ(r.status, 2) << c.output;
    EXPECT_EQ(r.out, "varnel-cli report: " + c.error + "\n") << c.output;
  }
  EXPECT_EQ(varnel::test::readFile(source), "A=1\nC=hunter3\n");
  EXPECT_EQ(varnel::test::readFile(existing), "");
  EXPECT_EQ(varnel::test::readFile(destination), written);

  const CliRun relative =
      shell("cd " + folder.path() + " && " + VARNEL_CLI + " report --format txt Actual.env --output rel.txt");
  EXPECT_EQ(relative.status, 0) << relative.out;
  EXPECT_EQ(relative.out, folder / "rel.txt" + "\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "rel.txt"));
}

TEST(CliExample, PrintsOrWritesTheExample) {
  varnel::test::TempFolder folder;
  const std::string env = folder.write(".env", "# db password hunter3\nPORT=8080\nTOKEN=abc\n");
  const std::string header =
      "# Generated by Varnel. Review before sharing.\n# Values and original comment text are removed by default.\n";
  EXPECT_EQ(cli("example " + env).out, header + "# Comment omitted for privacy.\nPORT=\nTOKEN=\n\n");
  EXPECT_EQ(cli("example --keep-safe " + env).out, header + "# Comment omitted for privacy.\nPORT=8080\nTOKEN=\n\n");

  const std::string destination = folder / ".env.example";
  EXPECT_EQ(cli("example --keep-safe " + env + " --output " + destination).status, 0);
  EXPECT_EQ(varnel::test::readFile(destination), cli("example --keep-safe " + env).out);
  const CliRun again = cli("example " + env + " --output " + destination, true);
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.out, "varnel-cli example: destination already exists; choose a new file name\n");
  const CliRun onSource = cli("example " + env + " --output " + folder.path() + "/./.env", true);
  EXPECT_EQ(onSource.out, "varnel-cli example: the destination is a source file; choose a new file\n");
  EXPECT_EQ(varnel::test::readFile(env), "# db password hunter3\nPORT=8080\nTOKEN=abc\n");

  const CliRun json = cli("example " + fixture("valid.json"), true);
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(json.out, "varnel-cli example: example generation requires a valid .env file\n");
  for (const char* usage : {"example", "example a.env b.env", "example --output", "example --bogus a.env"}) {
    EXPECT_EQ(cli(usage).status, 2) << usage;
  }
}

TEST(CliOutput, AFullDiskLeavesNoFile) {
  varnel::test::TempFolder folder;
  std::string body;
  for (int i = 0; i < 500; ++i) body += "SETTING_" + std::to_string(i) + "=value\n";
  const std::string env = folder.write("big.env", body);
  // At most 512 bytes a file, and a short write instead of the signal.
  const std::string limited = "ulimit -f 1 && trap '' XFSZ && " + std::string(VARNEL_CLI);
  for (const std::string& command :
       {limited + " example " + env + " --output " + folder / "example.env",
        limited + " report --format txt " + env + " --output " + folder / "report.txt"}) {
    const CliRun r = shell(command);
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_TRUE(r.out.ends_with(": could not write complete output\n")) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "example.env"));
  EXPECT_FALSE(std::filesystem::exists(folder / "report.txt"));
  EXPECT_EQ(shell(limited + " example " + folder.write("small.env", "A=1\n") + " --output " + folder / "small.txt")
                .status,
            0)
      << "a file below the limit is written";
}

}  // namespace

namespace {

// A text as one word of a shell command line, whatever it holds.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct FullRun {
  int status;
  std::string out, err;
};

// Standard output and standard error apart; `in` is the folder to run in.
FullRun cliIn(const std::string& in, const std::string& args) {
  varnel::test::TempFolder errors;
  const CliRun r = run("cd " + quoted(in) + " && " + VARNEL_CLI + " " + args + " 2>" + quoted(errors / "err"));
  return {r.status, r.out, varnel::test::readFile(errors / "err")};
}

FullRun cliFull(const std::string& args) { return cliIn(".", args); }

TEST(CliConventions, HelpAndVersionGoToStandardOutput) {
  for (const char* args :
       {"--help", "-h", "help", "inspect --help", "compare -h", "baseline --help", "report --help", "example --help"}) {
    const FullRun r = cliFull(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_TRUE(contains(r.out, "Usage: varnel-cli")) << args << "\n" << r.out;
    EXPECT_EQ(r.err, "") << args;
  }
  EXPECT_TRUE(contains(cliFull("--help").out, "  baseline ")) << "the commands are listed";
  EXPECT_TRUE(contains(cliFull("report --help").out, "--include-values")) << "a command lists its options";

  const FullRun version = cliFull("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("varnel-cli ") + VARNEL_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

// The window and the browser mode follow the same conventions; neither
// needs a display or a port to answer.
TEST(ProgramConventions, EveryProgramAnswersHelpAndVersion) {
  for (const std::string program : {VARNEL_DESKTOP, VARNEL_WEB, VARNEL_CLI}) {
    const std::string name = std::filesystem::path(program).filename();
    const CliRun version = run(program + " --version 2>/dev/null");
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.out, name + " " + VARNEL_VERSION + "\n");
    const CliRun help = run(program + " --help 2>/dev/null");
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_TRUE(contains(help.out, "--version")) << name << "\n" << help.out;
  }
  EXPECT_TRUE(contains(run(std::string(VARNEL_DESKTOP) + " --help").out, "[FILE|FOLDER…]"));
}

TEST(CliConventions, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::string args, error;
  };
  const std::vector<Case> cases = {
      {"", "varnel-cli: a command is required\n"},
      {"frobnicate a.env", "varnel-cli: unknown command 'frobnicate'\n"},
      {"--bogus", "varnel-cli: The following argument was not expected: --bogus\n"},
      {"inspect", "varnel-cli inspect: PATH is required\n"},
      {"inspect --bogus a.env", "varnel-cli inspect: The following argument was not expected: --bogus\n"},
      {"inspect -x a.env", "varnel-cli inspect: The following argument was not expected: -x\n"},
      {"compare a.env --filter", "varnel-cli compare: --filter: 1 required F missing\n"},
      {"baseline a.env", "varnel-cli baseline: BASELINE is required\n"},
      {"baseline a.env b.env c.env", "varnel-cli baseline: The following argument was not expected: c.env\n"},
      {"report a.env", "varnel-cli report: --format is required\n"},
      {"report --format txt --baseline a.env", "varnel-cli report: --baseline takes two paths: ACTUAL BASELINE\n"},
      {"example --output", "varnel-cli example: --output: 1 required NEWFILE missing\n"},
      {"example a.env b.env", "varnel-cli example: The following argument was not expected: b.env\n"},
  };
  for (const auto& c : cases) {
    const FullRun r = cliFull(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(r.err.starts_with(c.error)) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

// A misspelt filter would select nothing and hide every difference.
TEST(CliConventions, AFilterTheViewDoesNotKnowIsRefusedWithTheNames) {
  const std::string pair = view("actual.env") + " " + view("example.env");
  for (const std::string command : {"compare", "baseline"}) {
    for (const std::string bogus : {"bogus", "Errors", "sames"}) {
      const FullRun r = cliFull(command + " --filter " + bogus + " " + pair);
      EXPECT_EQ(r.status, 2) << command << " " << bogus;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(contains(r.err, "unknown filter \"" + bogus + "\"; choose one of: all, errors, warnings, missing"))
          << r.err;
    }
  }
  EXPECT_TRUE(contains(cliFull("compare --filter bogus " + pair).err, ", possible secrets, error, type mismatch, same\n"));
  EXPECT_TRUE(contains(cliFull("baseline --filter bogus " + pair).err,
                       ", possible secrets, missing baseline key, type mismatch, unresolved reference, cyclic reference\n"));
  for (const std::string known : {"all", "''", "same", "'type mismatch'", "warnings", "possible\\ secrets"}) {
    EXPECT_NE(cliFull("compare --filter " + known + " " + pair).status, 2) << known;
  }
  for (const std::string known : {"'missing baseline key'", "present", "extra", "references", "different"}) {
    EXPECT_NE(cliFull("baseline --filter " + known + " " + pair).status, 2) << known;
  }
}

TEST(CliConventions, DoubleDashEndsTheOptions) {
  varnel::test::TempFolder folder;
  folder.write("-dash.env", "PORT=8080\n");
  const FullRun dashed = cliIn(folder.path(), "inspect -- -dash.env");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_TRUE(contains(dashed.out, "\"name\":\"-dash.env\"")) << dashed.out;

  const FullRun option = cliIn(folder.path(), "inspect -dash.env");
  EXPECT_EQ(option.status, 2) << "without --, a leading dash is an option";
  EXPECT_EQ(option.out, "");

  const FullRun afterDash = cliIn(folder.path(), "inspect -- --reveal");
  EXPECT_EQ(afterDash.status, 1) << "a path named --reveal, which does not exist";
  EXPECT_TRUE(contains(afterDash.out, "\"name\":\"--reveal\"")) << afterDash.out;
  EXPECT_TRUE(contains(afterDash.out, "File could not be read."));

  const FullRun example = cliIn(folder.path(), "example --keep-safe -- -dash.env");
  EXPECT_EQ(example.status, 0) << example.err;
  EXPECT_TRUE(contains(example.out, "\nPORT=8080\n")) << example.out;
}

TEST(CliConventions, DoubleDashEndsTheOptionsAfterPathsToo) {
  varnel::test::TempFolder folder;
  folder.write("-dash.env", "PORT=8080\n");
  folder.write("safe.env", "HOST=a\n");
  for (const std::string args : {"inspect safe.env -- -dash.env", "compare safe.env -- -dash.env",
                                 "inspect --pretty safe.env -- -dash.env", "check safe.env -- -dash.env"}) {
    const FullRun r = cliIn(folder.path(), args);
    EXPECT_NE(r.status, 2) << args << "\n" << r.err;
    EXPECT_TRUE(contains(r.out, "-dash.env") || contains(r.out, "2 files checked")) << args << "\n" << r.out;
  }
  const FullRun options = cliIn(folder.path(), "inspect safe.env -- --pretty");
  EXPECT_EQ(options.status, 1) << "a path named --pretty, which does not exist";
  EXPECT_TRUE(contains(options.out, "\"name\":\"--pretty\"")) << options.out;
}

TEST(CliOutput, AFailedStandardOutputIsAnError) {
  const std::string env = view("actual.env");
  for (const std::string& args : std::vector<std::string>{
           "report --format txt " + env, "report --format html " + env, "inspect " + env, "inspect --pretty " + env,
           "compare " + env + " " + view("example.env"), "baseline " + env + " " + view("example.env"),
           "example " + env, "--help", "--version"}) {
    const FullRun r = cliFull(args + " >/dev/full");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err, "varnel-cli: cannot write output: No space left on device\n") << args;
  }
}

// Outputs far beyond any buffer, for every command: each write fails, not
// only the last flush.
std::vector<std::string> largeOutputCommands(const varnel::test::TempFolder& folder) {
  std::string many, few;
  for (int i = 0; i < 40000; ++i) many += "KEY_" + std::to_string(i) + "=\n";
  for (int i = 0; i < 10; ++i) few += "KEY_" + std::to_string(i) + "=1\n";
  const std::string a = quoted(folder.write("many.env", many)), b = quoted(folder.write("few.env", few));
  return {"inspect " + a,
          "inspect --pretty " + a,
          "compare " + a + " " + b,
          "compare --format text " + a + " " + b,
          "baseline " + a + " " + b,
          "baseline --format text " + a + " " + b,
          "report --format json " + a,
          "report --format txt " + a,
          "report --format html " + a,
          "example " + a,
          "check " + a,
          "check --format json " + a,
          "check --format sarif " + a};
}

TEST(CliOutput, ALargeOutputThatCannotBeWrittenIsAnErrorNeverACrash) {
  const varnel::test::TempFolder folder;
  for (const std::string& args : largeOutputCommands(folder)) {
    const FullRun r = cliFull(args + " >/dev/full");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err, "varnel-cli: cannot write output: No space left on device\n") << args;
  }
}

// With SIGPIPE ignored, as some runners start their children, a reader that
// went away is no error to report: the command ends as the signal would have
// ended it.
TEST(CliOutput, AClosedPipeEndsTheCommandQuietly) {
  const varnel::test::TempFolder folder;
  for (const std::string& args : largeOutputCommands(folder)) {
    const std::string status = folder / "status", err = folder / "err";
    run("sh -c " + quoted("trap '' PIPE; { " + std::string(VARNEL_CLI) + " " + args + " 2>" + quoted(err) +
                          "; echo $? >" + quoted(status) + "; } | true"));
    EXPECT_EQ(varnel::test::readFile(status), "141\n") << args;
    EXPECT_EQ(varnel::test::readFile(err), "") << args;
  }
}

TEST(CliOutput, ABlankDestinationIsRefused) {
  varnel::test::TempFolder folder;
  folder.write(".env", "A=1\n");
  for (const std::string command : {"report --format txt", "example"}) {
    for (const std::string blank : {"   ", "", "\t"}) {
      const FullRun r = cliIn(folder.path(), command + " .env --output " + quoted(blank));
      EXPECT_EQ(r.status, 2) << command << " [" << blank << "]";
      const std::string name = command.substr(0, command.find(' '));
      EXPECT_EQ(r.err, "varnel-cli " + name + ": choose a full output path for a new file\n") << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "   "));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "only .env is there";
}

// Configuration files are links everywhere (mounted maps, dotfile managers,
// .env -> .env.development): a link the user names is read, under its own name.
TEST(CliLinks, ALinkNamedIsReadUnderItsOwnName) {
  varnel::test::TempFolder folder;
  const std::string file = folder.write("a.env", "A=1\n");
  const std::string link = folder / "link.env";
  std::filesystem::create_symlink(file, link);

  for (const std::string command : {"inspect", "compare", "report --format txt", "example", "check"}) {
    const FullRun alone = cliFull(command + " " + link);
    EXPECT_EQ(alone.status, 0) << command << "\n" << alone.err;
    EXPECT_EQ(alone.err, "") << command;
    EXPECT_FALSE(alone.out.empty()) << command;
  }
  EXPECT_TRUE(contains(cliFull("inspect " + link).out, "\"path\":\"" + link + "\"")) << "the path as given";
  const FullRun beside = cliFull("inspect " + link + " " + file);
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(count(beside.out, "\"name\":"), 1u) << "the link and its target are one file\n" << beside.out;

  std::filesystem::create_symlink(folder / "nowhere.env", folder / "broken.env");
  const FullRun broken = cliFull("inspect " + folder / "broken.env");
  EXPECT_EQ(broken.status, 1) << "a broken link is a file that cannot be read";
  EXPECT_TRUE(contains(broken.out, "File could not be read.")) << broken.out;
}

TEST(CliPaths, StandardInputIsReadUnderTheNameGiven) {
  varnel::test::TempFolder folder;
  folder.write("b.env", "A=1\n");
  const auto piped = [&](const std::string& text, const std::string& args) {
    return cliIn(folder.path(), args + " < " + quoted(folder.write("input", text)));
  };
  const FullRun checked = piped("A=\n", "check --stdin-filename config/.env -");
  EXPECT_EQ(checked.out, "config/.env:1:1: warning: Empty value. [empty] A\n1 file checked: 0 errors, 1 warning, 0 infos\n")
      << checked.err;
  const FullRun inspected = piped("A=1\n", "inspect --stdin-filename app.env - b.env");
  EXPECT_EQ(inspected.status, 0) << inspected.err;
  EXPECT_TRUE(contains(inspected.out, "\"name\":\"app.env\"")) << inspected.out;
  EXPECT_LT(inspected.out.find("app.env"), inspected.out.find("b.env")) << "in the order given";
  EXPECT_EQ(piped("A=1\n", "compare --stdin-filename a.env - b.env").status, 0);
  EXPECT_EQ(piped("A=1\n", "baseline --stdin-filename a.env - b.env").status, 0);
  EXPECT_TRUE(contains(piped("{\"a\": 1}", "inspect --type json -").out, "\"format\":\"json\""));
  const FullRun unnamed = piped("A=1\n", "inspect -");
  EXPECT_EQ(unnamed.status, 1) << "a name that gives no format";
  EXPECT_TRUE(contains(unnamed.out, "Unsupported configuration format.")) << unnamed.out;
}

TEST(CliPaths, TypeReadsEveryFileAsTheFormatChosen) {
  varnel::test::TempFolder folder;
  folder.write("setup.cfg", "[metadata]\nname = demo\n");
  folder.write("app.service", "[Unit]\nDescription=x\n");
  const FullRun ini = cliIn(folder.path(), "inspect --type ini setup.cfg app.service");
  EXPECT_EQ(ini.status, 0) << ini.out;
  EXPECT_EQ(count(ini.out, "\"format\":\"ini\""), 2u) << ini.out;
  EXPECT_TRUE(contains(ini.out, "\"name\":\"setup.cfg\""));
  EXPECT_EQ(cliIn(folder.path(), "inspect setup.cfg").status, 1) << "by its name, an unsupported file";
  EXPECT_EQ(cliIn(folder.path(), "check --type ini setup.cfg").out, "1 file checked: 0 errors, 0 warnings, 0 infos\n");
  EXPECT_EQ(cliIn(folder.path(), "inspect --type xml setup.cfg").status, 2);
}

TEST(CliPaths, ControlCharactersArePrintedVisibly) {
  varnel::test::TempFolder folder;
  const std::string env = folder.write("a.env", "A=1\n");
  const std::string forged = "x\nFILE: forged.env (env) | Valid: true\n\x1b[2J\r\t\x7f.txt";
  const std::string shown = "x\\nFILE: forged.env (env) | Valid: true\\n\\x1b[2J\\r\\t\\x7f.txt";

  const FullRun saved = cliFull("report --format txt " + env + " --output " + quoted(folder / forged));
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(saved.out, folder / shown + "\n");
  EXPECT_TRUE(std::filesystem::exists(folder / forged)) << "the file keeps its real name";

  const std::string missing = folder / ("l\x1b]0;title\x07.env");
  const FullRun unread = cliFull("check " + quoted(missing) + " " + env);
  EXPECT_TRUE(contains(unread.err, folder.path() + "/l\\x1b]0;title\\x07.env")) << unread.err;

  const FullRun command = cliFull(quoted("in\x1b[31mspect") + " " + env);
  EXPECT_EQ(command.err.substr(0, command.err.find('\n') + 1), "varnel-cli: unknown command 'in\\x1b[31mspect'\n");
  const FullRun extra = cliFull("baseline a.env b.env " + quoted("c\nd"));
  EXPECT_TRUE(extra.err.starts_with("varnel-cli baseline: The following argument was not expected: c\\nd\n"))
      << extra.err;
}

}  // namespace
