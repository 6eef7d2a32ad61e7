// varnel-cli as a process: its output, masking and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "temp_folder.h"
#include "test_support.h"

namespace {

struct CliRun {
  int status;
  std::string out;
};

// Runs a shell command line and reads its standard output.
CliRun run(const std::string& line) {
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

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
      {"baseline " + link + " " + view("same_b.env"), 2,
       "varnel-cli baseline: choose both a loaded actual file and a baseline\n"},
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
