/*
 * Turns the tuning options into a CheckTuning. addTuningOptions registers the options and
 * validates code words with parseCodes as they parse. checkTuning reads the repository file unless
 * --no-config is given, then lays the command line over it. CheckTuning::excluded then answers for
 * each path. Because parsing already ran each word through parseCodes, the words codesOf later
 * reads have passed that check.
 */
#include "cli/check_tuning.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>

#include "cli/path_glob.h"
#include "cli/repository_config.h"

namespace varnel::cli {

namespace {

// CLI11 treats an empty string from a check as success and any other string as the error to
// report, so the CodeError text becomes the usage error.
std::string codeWordsError(const std::string& words) {
  try {
    parseCodes(words);
  } catch (const CodeError& e) {
    return e.what();
  }
  return {};
}

// Flattens every occurrence of the option into one list: --ignore empty,secret --ignore duplicate
// gives three codes.
std::vector<std::string> codesOf(const std::vector<std::string>& options) {
  std::vector<std::string> codes;
  for (const std::string& words : options) {
    for (std::string& code : parseCodes(words)) codes.push_back(std::move(code));
  }
  return codes;
}

std::optional<RepositoryConfig> repositoryConfig(const TuningOptions& options, const std::string& workingFolder) {
  // --no-config wins even when --config is also given; a relative --config path is resolved
  // against workingFolder.
  if (options.noConfig) return std::nullopt;
  if (options.config) {
    const std::filesystem::path named(*options.config);
    return readRepositoryConfig(named.is_absolute() ? named.string() : (std::filesystem::path(workingFolder) / named).string());
  }
  const std::optional<std::string> found = findRepositoryConfig(workingFolder);
  if (!found) return std::nullopt;
  return readRepositoryConfig(*found);
}

}  // namespace

void addTuningOptions(CLI::App& command, TuningOptions& options) {
  command.add_option("--ignore", options.ignore, "Hide the findings of these codes (empty, secret, duplicate, ...)")
      ->type_name("CODE[,CODE]")
      ->check(codeWordsError)
      ->allow_extra_args(false);
  command.add_option("--select", options.select, "Show only the findings of these codes")
      ->type_name("CODE[,CODE]")
      ->check(codeWordsError)
      ->allow_extra_args(false);
  command.add_option("--config", options.config, "Read this repository file instead of the .varnel.toml found")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_flag("--no-config", options.noConfig, "Read no repository file");
}

bool CheckTuning::excluded(const std::string& path) const {
  if (folder.empty()) return false;
  // With folder /r and path /r/a/b.env, the globs are matched against a/b.env.
  const std::string relative = std::filesystem::path(path).lexically_relative(folder).string();
  // The result is empty when the two paths cannot be related. A leading ".." means the file lies
  // outside the folder, where globs written relative to it do not apply.
  if (relative.empty() || relative.starts_with("..")) return false;
  return std::any_of(exclude.begin(), exclude.end(), [&](const std::string& g) { return pathGlobMatch(g, relative); });
}

CheckTuning checkTuning(const TuningOptions& options, const std::string& workingFolder) {
  CheckTuning tuning;
  if (const std::optional<RepositoryConfig> file = repositoryConfig(options, workingFolder)) {
    tuning.choice.select = file->select;
    tuning.choice.pathIgnores = file->ignores;
    tuning.exclude = file->exclude;
    tuning.folder = file->folder;
    tuning.secrets = file->secrets;
    tuning.failOn = file->failOn;
    tuning.extended = file->extended;
  }
  tuning.choice.ignore = codesOf(options.ignore);
  // The file's [[ignore]] tables arrive as path ignores, so choice.ignore holds only the command
  // line's codes. --select replaces the file's list only when it is given.
  if (!options.select.empty()) tuning.choice.select = codesOf(options.select);
  return tuning;
}

}  // namespace varnel::cli
