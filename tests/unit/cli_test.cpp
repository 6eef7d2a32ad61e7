// varnel-cli as a process: its output, masking and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

struct CliRun {
  int status;
  std::string out;
};

// With `errors` set, `out` holds standard error instead of standard output.
CliRun cli(const std::string& args, bool errors = false) {
  const std::string command = std::string(VARNEL_CLI) + " " + args + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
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
