// What tunes `varnel-cli check`: the command line's --ignore, --select,
// --config and --no-config, and the repository file they find or name
// (repository_config.h). The command line adds its --ignore codes to the
// file's, and its --select replaces the file's; --secrets, --fail-on and
// --extended or --no-extended, when given, win over the file's secrets,
// fail-on and extended.
//
//   const CheckTuning tuning = checkTuning(options, workingFolder);
//   if (tuning.excluded(path)) ...
//   tuning.choice.keeps(finding);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/finding_choice.h"

namespace CLI {
class App;
}

namespace varnel::cli {

struct TuningOptions {
  std::vector<std::string> ignore, select;  // each "CODE[,CODE]"
  std::optional<std::string> config;         // --config FILE
  bool noConfig = false;
};

// Registers --ignore, --select, --config and --no-config; the code words are
// checked as they parse, so an unknown one is a usage error.
void addTuningOptions(CLI::App& command, TuningOptions& options);

struct CheckTuning {
  FindingChoice choice;
  std::vector<std::string> exclude;  // globs relative to `folder`
  std::string folder;                // of the repository file; empty without one
  std::optional<std::string> secrets, failOn;  // the repository file's
  std::optional<bool> extended;                // the repository file's

  // Whether the file at `path` (absolute) is left out of the check.
  bool excluded(const std::string& path) const;
};

// Throws RepositoryConfigError when the named or found file is unusable.
CheckTuning checkTuning(const TuningOptions& options, const std::string& workingFolder);

}  // namespace varnel::cli
