#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/source_file.h"
#include "cli/accepted_findings.h"
#include "cli/cli_workspace.h"
#include "cli/check_tuning.h"
#include "cli/commands.h"
#include "cli/inline_suppressions.h"
#include "cli/repository_config.h"
#include "cli/shared_options.h"
#include "cli/finding_output.h"
#include "cli/findings.h"
#include "cli/output_command.h"
#include "cli/standard_output.h"
#include "cli/terminal_text.h"
#include "model/text.h"
#include "storage/new_file.h"
#include "views/baseline.h"

namespace varnel::cli {

namespace {

struct CheckOptions {
  std::string format = "text", failOn = "error", colour = "auto";
  std::optional<std::string> baseline, accepted, writeAccepted;
  std::string secrets = "precise";
  ReadingOptions reading;
  TuningOptions tuning;
  std::vector<std::string> paths;
  bool secretsGiven = false, failOnGiven = false;  // on the command line, over the repository file
};

// Why `path` cannot be read, or nothing when it can.
std::optional<std::string> unreadable(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0) {
    return "cannot read " + path + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

bool fails(const std::vector<Finding>& findings, const std::string& failOn) {
  if (failOn == "never") return false;
  const FindingCounts c = countFindings(findings);
  return c.errors > 0 || (failOn == "warning" && c.warnings > 0);
}

struct Checked {
  std::vector<Finding> findings;
  std::vector<std::string> paths;  // of every file read, for the new-file rules
  std::int64_t files = 0;
};

// Each .env file against the template, which the workspace reads last.
std::optional<std::string> compareWithTemplate(CliWorkspace& workspace, const std::string& templ,
                                               const std::string& workingFolder, Checked& checked) {
  struct stat info {};
  if (::stat(templ.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return templ + ": the template must be a file";
  const app::Snapshot files = workspace.app.snapshot();
  workspace.app.LoadPaths({templ});
  const std::string templateID = loadedID(templ);
  app::SharedFile templateFile;
  for (const app::SharedFile& file : *workspace.app.snapshot()) {
    if (file->id() == templateID) templateFile = file;
  }
  if (!templateFile) return templ + ": " + app::refusal::chooseLoadedPair;
  if (!templateFile->document().Valid) return templ + ": " + std::string(config::baselineRefusal::invalidFile);
  for (const app::SharedFile& file : *files) {
    const config::Document& doc = file->document();
    // A file that does not parse has nothing to compare; its errors say so.
    if (doc.Format != "env" || file->id() == templateID || !doc.Valid) continue;
    const config::BaselineRows rows = config::baselineRows(file->indexed(), templateFile->indexed());
    const std::vector<Finding> found =
        baselineFindings(doc.Path, templateFile->document().Path,
                         config::escapeControls(relativeInside(doc.Path, workingFolder)), rows.rows);
    checked.findings.insert(checked.findings.end(), found.begin(), found.end());
  }
  checked.paths.push_back(templateFile->document().Path);
  return std::nullopt;
}

// Through the output commands' delivery, so a path is refused as theirs are.
int writeAccepted(const Checked& checked, const std::string& given) {
  return deliver("check", given, nullptr, [&](const std::string& destination) {
    const std::string text = acceptedText(checked.findings, destination);
    if (storage::Error failure = storage::WriteNew(destination, text, checked.paths)) {
      throw app::OperationError(*failure);
    }
    return destination;
  });
}

int check(const CheckOptions& o) {
  std::vector<std::string> arguments = o.paths;
  if (o.baseline) arguments.push_back(*o.baseline);
  if (o.accepted) arguments.push_back(*o.accepted);
  for (const std::string& path : arguments) {
    if (path == app::standardInputPath) continue;
    if (const std::optional<std::string> reason = unreadable(path)) return refuse("check", *reason);
  }
  const std::string workingFolder = app::absolutePath(".").value_or("/");

  CheckTuning tuning;
  try {
    tuning = checkTuning(o.tuning, workingFolder);
  } catch (const RepositoryConfigError& e) {
    return refuse("check", e.what());
  }
  const std::string secrets = o.secretsGiven ? o.secrets : tuning.secrets.value_or(o.secrets);
  const std::string failOn = o.failOnGiven ? o.failOn : tuning.failOn.value_or(o.failOn);

  CliWorkspace workspace(o.paths, o.reading, secretDetection(secrets));
  Checked checked;
  for (const app::SharedFile& file : *workspace.app.snapshot()) {
    const config::Document& doc = file->document();
    if (tuning.excluded(doc.Path)) continue;
    std::vector<Finding> found = documentFindings(doc);
    // Standard input cannot be read a second time for its comments.
    if (!workspace.fromStandardInput(doc.Path)) applySuppressions(found, doc.Path, readSuppressions(doc.Path, doc.Format));
    checked.findings.insert(checked.findings.end(), found.begin(), found.end());
    checked.paths.push_back(doc.Path);
    ++checked.files;
  }
  if (o.baseline) {
    if (const std::optional<std::string> refused =
            compareWithTemplate(workspace, *o.baseline, workingFolder, checked)) {
      return refuse("check", *refused);
    }
  }
  std::erase_if(checked.findings, [&](const Finding& f) { return !tuning.choice.keeps(f); });
  if (o.writeAccepted) return writeAccepted(checked, *o.writeAccepted);
  if (o.accepted) {
    try {
      hideAccepted(checked.findings, readAccepted(app::absolutePath(*o.accepted).value_or(*o.accepted)), checked.paths);
    } catch (const AcceptedError& e) {
      return refuse("check", e.what());
    }
  }
  sortFindings(checked.findings);
  writeOutput(formatFindings(findingFormat(o.format),
                             {checked.findings, checked.files, workingFolder, colourOn(colourChoice(o.colour))}));
  return fails(checked.findings, failOn) ? 1 : 0;
}

}  // namespace

Command addCheck(CLI::App& cli) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* command = cli.add_subcommand("check", "Print the findings of the files, one a line, for CI and editors");
  command->add_option("--format", o->format, "text (the default), json, sarif or github")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "json", "sarif", "github"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      ->add_option("--fail-on", o->failOn,
                   "Exit 1 on a finding of this severity or worse: error (the default), warning or never")
      ->type_name("LEVEL")
      ->check(CLI::IsMember({"error", "warning", "never"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      ->add_option("--color", o->colour,
                   "Colour the text: auto (on a terminal, unless NO_COLOR is set), always or never")
      ->type_name("WHEN")
      ->check(CLI::IsMember({"auto", "always", "never"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command->add_option("--baseline", o->baseline, "Also check each .env file against this template")
      ->type_name("TEMPLATE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command->add_option("--accepted", o->accepted, "Hide the findings this file of accepted findings lists")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command
      ->add_option("--write-accepted", o->writeAccepted,
                   "Write the current findings to a new file of accepted findings")
      ->type_name("NEWFILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  addReadingOptions(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  addTuningOptions(*command, o->tuning);
  addPathOperands(*command, o->paths);
  command->footer(
      "Prints each finding as PATH:LINE:COLUMN: SEVERITY: MESSAGE [CODE] KEY, sorted by file and line, then a\n"
      "count. Values are never printed. With --baseline, a key of the template missing from a .env file is an\n"
      "error at the template's line, a key the template lacks a warning. With --accepted, the findings the file\n"
      "lists are hidden, and each of its lines that no longer occurs is an info. --write-accepted writes the\n"
      "findings, as fingerprints of file, code and key, to NEWFILE, which must not exist yet.\n\n"
      "Possible secrets are told precisely unless --secrets broad is given. --ignore and --select choose codes\n"
      "(empty, secret, duplicate, ...); .varnel.toml, the nearest from here up to the repository root, holds\n"
      "the same choices, exclude globs, secrets and fail-on. \"# varnel: ignore[CODE,...]\" at the end of a key's\n"
      "line, or alone on the line before it, hides its findings; one that hides nothing is an info.\n\n"
      "Exit status: 1 when a finding at or above --fail-on remains, 0 otherwise, 2 for a usage error, a path\n"
      "that cannot be read or a refused NEWFILE.");
  return {command, [o, command] {
            o->secretsGiven = command->count("--secrets") > 0;
            o->failOnGiven = command->count("--fail-on") > 0;
            return check(*o);
          }};
}

}  // namespace varnel::cli
