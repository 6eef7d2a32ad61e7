// varnel-cli check: the paths collected (check_inputs.h), each file checked
// on the pool (check_file.h, pool/ordered_pool.h), the findings printed in
// one of four forms (finding_output.h).
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/source_file.h"
#include "cli/accepted_findings.h"
#include "cli/check_file.h"
#include "cli/check_inputs.h"
#include "cli/check_tuning.h"
#include "cli/commands.h"
#include "cli/repository_config.h"
#include "cli/finding_output.h"
#include "cli/findings.h"
#include "cli/output_command.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "cli/terminal_text.h"
#include "model/text.h"
#include "pool/ordered_pool.h"
#include "storage/new_file.h"
#include "views/baseline.h"

namespace varnel::cli {

namespace {

// Defaults apply only when neither the command line nor the repository file gives a value (see
// check).
struct CheckOptions {
  std::string format = "text", failOn = "error", colour = "auto";
  std::optional<std::string> baseline, accepted, writeAccepted;
  std::string secrets = "precise";
  ReadingOptions reading;
  walk::Options walking;
  bool noIgnore = false;
  // Default is one worker per core; --jobs limits it to between 1 and 1024.
  unsigned jobs = pool::cores();
  TuningOptions tuning;
  std::vector<std::string> paths;
  // Given on the command line, which wins over the repository file.
  bool secretsGiven = false, failOnGiven = false, extendedGiven = false;
};

// Why `path` cannot be read, or nothing when it can.
std::optional<std::string> unreadable(const std::string& path) {
  // access() checks with the real user ID and sets errno, which strerror turns into the reason
  // shown.
  if (::access(path.c_str(), R_OK) != 0) return "cannot read " + path + ": " + std::strerror(errno);
  return std::nullopt;
}

// "never" never fails; an error fails under both "error" and "warning", and a warning only under
// "warning". With fail-on "error", 0 errors and 3 warnings gives false.
bool fails(const std::vector<Finding>& findings, const std::string& failOn) {
  if (failOn == "never") return false;
  const FindingCounts c = countFindings(findings);
  return c.errors > 0 || (failOn == "warning" && c.warnings > 0);
}

struct Checked {
  std::vector<Finding> findings;
  std::vector<std::string> paths;  // of every file read, for the new-file rules and accepted findings
  std::int64_t files = 0;
  bool unread = false;
};

// The template, read once and indexed for every .env file's comparison.
std::optional<std::string> readTemplate(const std::string& templ, CheckSetup& setup) {
  struct stat info {};
  // stat follows links, so a link to a file is accepted; a folder or anything else that is not a
  // regular file is refused.
  if (::stat(templ.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return templ + ": the template must be a file";
  // When no absolute path can be formed, the path as given is used.
  const std::string absolute = app::absolutePath(templ).value_or(templ);
  auto file = std::make_shared<const app::LoadedFile>(app::documentID(absolute),
                                                      app::readDocument(absolute, setup.reading));
  // An invalid template is refused outright, since no file could be compared with it.
  if (!file->document().Valid) return templ + ": " + std::string(config::baselineRefusal::invalidFile);
  setup.baseline = std::move(file);
  return std::nullopt;
}

// Every input through the pool, in order; a large file's turn is taken on
// this thread, one at a time.
Checked checkAll(const CheckInputs& inputs, const CheckSetup& setup, unsigned jobs,
                 std::optional<config::ByteBlock>& stdinBytes) {
  Checked checked;
  // The second callback gets the reports in input order, so `next` walks the inputs in step with
  // them.
  std::size_t next = 0;
  pool::runInOrder<FileReport>(
      inputs.files.size(), jobs,
      [&](std::size_t i) { return checkFile(inputs.files[i], setup, stdinBytes, jobs > 1); },
      [&](FileReport&& report) {
        const CheckInput& input = inputs.files[next++];
        // A deferred report carries no findings; the file is checked again here with deferral off,
        // one large file at a time.
        if (report.deferred) report = checkFile(input, setup, stdinBytes, false);
        checked.findings.insert(checked.findings.end(), std::make_move_iterator(report.findings.begin()),
                                std::make_move_iterator(report.findings.end()));
        // Every input is recorded, whether or not it had findings, so hideAccepted can tell which
        // accepted lines to confirm.
        checked.paths.push_back(input.path);
        checked.unread = checked.unread || report.unread;
        if (report.extendedReads) offerExtendedReading(input.path, checkExtendedOffer);
        ++checked.files;
      });
  return checked;
}

// Through the output commands' delivery, so a path is refused as theirs are.
int writeAccepted(const Checked& checked, const std::string& given) {
  return deliver("check", given, nullptr, [&](const std::string& destination) {
    // The fingerprints are relative to the destination's folder, the folder the file will later be
    // read from.
    const std::string text = acceptedText(checked.findings, destination);
    // The paths read are passed with the text, for the new-file rules.
    if (storage::Error failure = storage::WriteNew(destination, text, checked.paths)) {
      throw app::OperationError(*failure);
    }
    return destination;
  });
}

// What the repository file excludes is skipped as --exclude's globs are.
void leaveOutExcluded(CheckInputs& inputs, const CheckTuning& tuning) {
  // Signed counts, so the difference cannot wrap around.
  const auto before = std::ptrdiff_t(inputs.files.size());
  // Standard input is never excluded, since its path is only a name.
  std::erase_if(inputs.files, [&](const CheckInput& input) { return !input.standardInput && tuning.excluded(input.path); });
  // The files removed here join the skipped count, as files the walk excluded do.
  inputs.skipped.excluded += before - std::ptrdiff_t(inputs.files.size());
}

void reportProblems(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems) refuse("check", problem);
}

int check(const CheckOptions& o) {
  std::vector<std::string> arguments = o.paths;
  if (o.baseline) arguments.push_back(*o.baseline);
  if (o.accepted) arguments.push_back(*o.accepted);
  // The operands, the template and the accepted file are all checked before any work, so an
  // unreadable one is refused up front; the standard input marker is not a file and is passed
  // over.
  for (const std::string& path : arguments) {
    if (path == app::standardInputPath) continue;
    if (const std::optional<std::string> reason = unreadable(path)) return refuse("check", *reason);
  }
  CheckSetup setup;
  // Falls back to "/" when the current folder has no absolute path.
  setup.workingFolder = app::absolutePath(".").value_or("/");
  try {
    setup.tuning = checkTuning(o.tuning, setup.workingFolder);
  } catch (const RepositoryConfigError& e) {
    return refuse("check", e.what());
  }
  // Precedence is command line, then repository file, then default: with no --secrets and secrets
  // = "broad" in .varnel.toml, detection is broad.
  const std::string secrets = o.secretsGiven ? o.secrets : setup.tuning.secrets.value_or(o.secrets);
  const std::string failOn = o.failOnGiven ? o.failOn : setup.tuning.failOn.value_or(o.failOn);
  setup.reading.format = o.reading.type;
  setup.reading.extended = o.extendedGiven ? o.reading.extended : setup.tuning.extended.value_or(o.reading.extended);
  setup.reading.secrets = secretDetection(secrets);
  if (o.baseline) {
    if (const std::optional<std::string> refused = readTemplate(*o.baseline, setup)) return refuse("check", *refused);
  }
  walk::Options walking = o.walking;
  walking.workers = o.jobs;
  walking.gitIgnores = !o.noIgnore;
  CheckInputs inputs =
      collectInputs(o.paths, walking, o.reading.stdinName.value_or(app::standardInputPath), setup.reading.extended);
  leaveOutExcluded(inputs, setup.tuning);
  std::optional<config::ByteBlock> stdinBytes;
  // Standard input is read once, before the pool, so no worker reads the stream.
  for (const CheckInput& input : inputs.files) {
    if (input.standardInput) stdinBytes = app::readStream(STDIN_FILENO);
  }

  Checked checked = checkAll(inputs, setup, o.jobs, stdinBytes);
  // The template counts as read, so accepted findings at its lines are confirmed and its path
  // joins those passed to the new-file rules.
  if (setup.baseline) checked.paths.push_back(setup.baseline->document().Path);
  reportProblems(inputs.problems);
  // The list is written before any hiding, so it holds every current finding; if any path had a
  // problem, nothing is written and the status is a usage error.
  if (o.writeAccepted) return inputs.problems.empty() ? writeAccepted(checked, *o.writeAccepted) : usageError;
  if (o.accepted) {
    try {
      // The absolute path makes the folder of the accepted file line up with the absolute paths
      // that were checked.
      hideAccepted(checked.findings, readAccepted(app::absolutePath(*o.accepted).value_or(*o.accepted)),
                   checked.paths);
    } catch (const AcceptedError& e) {
      return refuse("check", e.what());
    }
  }
  // Sorting comes after hiding, so the appended infos take their place among the other findings.
  sortFindings(checked.findings);
  writeOutput(formatFindings(findingFormat(o.format), {checked.findings, checked.files, setup.workingFolder,
                                                       colourOn(colourChoice(o.colour)), inputs.skipped}));
  // A problem or an unread file gives the usage status even when findings were printed, ahead of
  // --fail-on.
  if (!inputs.problems.empty() || checked.unread) return usageError;
  return fails(checked.findings, failOn) ? 1 : 0;
}

void addFormOptions(CLI::App& command, CheckOptions& o) {
  // With TakeLast, an option given twice keeps its last value.
  command.add_option("--format", o.format, "text (the default), json, sarif or github")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "json", "sarif", "github"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      .add_option("--fail-on", o.failOn,
                  "Exit 1 on a finding of this severity or worse: error (the default), warning or never")
      ->type_name("LEVEL")
      ->check(CLI::IsMember({"error", "warning", "never"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      .add_option("--color", o.colour, "Colour the text: auto (on a terminal, unless NO_COLOR is set), always or never")
      ->type_name("WHEN")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void addFindingOptions(CLI::App& command, CheckOptions& o) {
  command.add_option("--baseline", o.baseline, "Also check each .env file against this template")
      ->type_name("TEMPLATE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--accepted", o.accepted, "Hide the findings this file of accepted findings lists")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      .add_option("--write-accepted", o.writeAccepted, "Write the current findings to a new file of accepted findings")
      ->type_name("NEWFILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void addWalkOptions(CLI::App& command, CheckOptions& o) {
  // Each --exclude takes one glob; repeated options add to the list.
  command.add_option("--exclude", o.walking.excludes, "Skip files and folders matching GLOB (repeatable)")
      ->type_name("GLOB")
      ->take_all()
      ->expected(1);
  command.add_flag("--no-ignore", o.noIgnore, "Also read what Git ignores");
  command.add_option("--jobs", o.jobs, "Check on N workers (default: one per core)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

Command addCheck(CLI::App& cli) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* command = cli.add_subcommand("check", "Print the findings of the files, one a line, for CI and editors");
  addFormOptions(*command, *o);
  addFindingOptions(*command, *o);
  addWalkOptions(*command, *o);
  addReadingOptions(*command, o->reading);
  addCheckReadingOptions(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  addTuningOptions(*command, o->tuning);
  addPathOperands(*command, o->paths);
  command->footer(
      "Folders are walked to the bottom, in byte order of names; .git, .hg, .svn and node_modules are never\n"
      "entered, what Git ignores is skipped unless --no-ignore is given, links inside a folder are not\n"
      "followed. Prints each finding as PATH:LINE:COLUMN: SEVERITY: MESSAGE [CODE] KEY, sorted by file and\n"
      "line, then a count of the files checked and skipped. Values are never printed. With --baseline, a key\n"
      "of the template missing from a .env file is an error at the template's line, a key the template lacks a\n"
      "warning. With --accepted, the findings the file lists are hidden, and each of its lines about a file\n"
      "checked that no longer occurs is an info. --write-accepted writes the findings, as fingerprints of\n"
      "file, code and key, to NEWFILE, which must not exist yet.\n\n"
      "Possible secrets are told precisely unless --secrets broad is given. --ignore and --select choose codes\n"
      "(empty, secret, duplicate, ...); .varnel.toml, the nearest from here up to the repository root, holds\n"
      "the same choices, exclude globs, secrets and fail-on. \"# varnel: ignore[CODE,...]\" at the end of a key's\n"
      "line, or alone on the line before it, hides its findings; one that hides nothing is an info.\n\n"
      "Exit status: 1 when a finding at or above --fail-on remains, 0 otherwise; 2 for a usage error, a\n"
      "refused NEWFILE, or anything not read: a path that does not exist or cannot be read, a folder with no\n"
      "configuration files, a file that could not be read.");
  // `command` is captured so counts can be read after parsing; a count above zero marks a value as
  // given on the command line, which then wins over the repository file.
  return {command, [o, command] {
            o->secretsGiven = command->count("--secrets") > 0;
            o->failOnGiven = command->count("--fail-on") > 0;
            o->extendedGiven = command->count("--extended") > 0;
            return check(*o);
          }};
}

}  // namespace varnel::cli
