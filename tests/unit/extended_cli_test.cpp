// The extended reading on the command line: --extended on every command,
// check reading extended unless --no-extended is given, and the line on
// standard error for a file only the other reading reads.
#include <gtest/gtest.h>

#include <string>

#include "shell_run.h"

namespace {

using varnel::test::CliRun;

// The fixture folder comes from the build. Every command runs from inside it, so output paths stay
// relative, as in extended/all.yaml.
const std::string fixtures = VARNEL_FIXTURES_DIR;

// Runs varnel-cli in the fixtures folder; `streams` picks what is read.
CliRun cli(const std::string& args, const std::string& streams = "2>/dev/null") {
  // By default standard error is discarded, so out holds only what the command prints to standard
  // output.
  return varnel::test::run("cd " + fixtures + " && " + VARNEL_CLI + " " + args + " " + streams);
}

// The order of the redirections matters. Standard error is first pointed at the capture, and then
// standard output is discarded, so out holds only what went to standard error.
CliRun standardError(const std::string& args) { return cli(args, "2>&1 >/dev/null"); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A three-document manifest, a compose file with merge keys and a tsconfig
// with comments.
const std::string folder = "extended";

TEST(CliExtendedReading, CheckReadsExtendedByDefault) {
  const CliRun run = cli("check " + folder);
  EXPECT_EQ(run.status, 0) << run.out;
  // All three fixture files read cleanly, and standard error shows no hint line.
  EXPECT_EQ(run.out, "3 files checked: 0 errors, 0 warnings, 0 infos\n");
  EXPECT_EQ(standardError("check " + folder).out, "");
  // With --extended placed after --no-extended, the run still exits 0.
  EXPECT_EQ(cli("check --no-extended --extended " + folder).status, 0);
}

TEST(CliExtendedReading, CheckWithoutItGivesTheSpecifiedRefusals) {
  const CliRun run = cli("check --no-extended " + folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "extended/all.yaml:1:1: error: Multiple YAML documents are unsupported. Inspect each document "
            "separately. [syntax]\n"
            "extended/docker-compose.yml:1:1: error: YAML merge keys are unsupported. Expand merged mappings before "
            "comparison. [syntax]\n"
            "extended/tsconfig.json:2:1: error: Invalid JSON syntax or unsupported structure. Check quoting, "
            "delimiters and duplicate declarations. [syntax]\n"
            "3 files checked: 3 errors, 0 warnings, 0 infos\n");
  // Each of the three files gets its own hint, with a path ending in /extended/<name>, pointing at
  // leaving out --no-extended.
  const std::string hints = standardError("check --no-extended " + folder).out;
  for (const char* name : {"all.yaml", "docker-compose.yml", "tsconfig.json"}) {
    EXPECT_TRUE(contains(hints, std::string("/extended/") + name +
                                    ": the extended reading reads this file (check without --no-extended)\n"))
        << hints;
  }
}

TEST(CliExtendedReading, EveryOtherCommandTakesExtended) {
  const std::string manifest = folder + "/all.yaml";
  const std::vector<std::string> commands = {"inspect " + manifest, "compare " + manifest + " " + manifest,
                                             "report --format json " + manifest};
  for (const std::string& command : commands) {
    const CliRun specified = cli(command);
    // Inserts --extended right after the command word, so "inspect extended/all.yaml" becomes
    // "inspect --extended extended/all.yaml".
    const CliRun extended = cli(command.substr(0, command.find(' ')) + " --extended" + command.substr(command.find(' ')));
    // $[2].kind exists only when the three-document manifest reads as a top-level list, so its
    // presence tells which reading ran.
    EXPECT_FALSE(contains(specified.out, "$[2].kind")) << command;
    EXPECT_TRUE(contains(extended.out, "$[2].kind")) << command << "\n" << extended.out;
    // Without the flag, each command prints a hint naming --extended. With the flag, standard
    // error stays empty.
    EXPECT_TRUE(contains(standardError(command).out,
                         "/extended/all.yaml: the extended reading reads this file (--extended)\n"))
        << command;
    EXPECT_EQ(standardError(command.substr(0, command.find(' ')) + " --extended" + command.substr(command.find(' '))).out,
              "")
        << command;
  }
  // inspect refuses the multi-document file with status 1 unless the flag is given.
  EXPECT_EQ(cli("inspect " + manifest).status, 1);
  EXPECT_EQ(cli("inspect --extended " + manifest).status, 0);
}

TEST(CliExtendedReading, HelpNamesTheOptions) {
  // Both help texts are checked by substring only, so their wording around the options is free.
  EXPECT_TRUE(contains(cli("inspect --help").out, "--extended"));
  const std::string check = cli("check --help").out;
  EXPECT_TRUE(contains(check, "--extended"));
  EXPECT_TRUE(contains(check, "--no-extended"));
}

}  // namespace
