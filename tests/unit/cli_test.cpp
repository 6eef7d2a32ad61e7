// varnel-cli as a process: its output, masking and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct CliRun {
  int status;
  std::string out;
};

CliRun cli(const std::string& args) {
  const std::string command = std::string(VARNEL_CLI) + " " + args + " 2>/dev/null";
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

}  // namespace
