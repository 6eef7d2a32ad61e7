// The repository file of `varnel-cli check`, .varnel.toml, found from the
// working folder upwards to the repository root (the first folder holding
// .git), as .yamllint and pyproject.toml are:
//
//   select = ["secret", "duplicate"]      # codes to keep; none: all
//   exclude = ["vendor/**"]               # paths left out of the check
//   secrets = "precise"                   # or "broad"
//   fail-on = "warning"                   # error, warning or never
//   extended = false                      # the standard reading only
//   [[ignore]]                            # codes hidden, below some paths
//   codes = ["empty"]
//   paths = ["charts/**"]                 # relative to this file; none: everywhere
//
// `ignore = ["empty"]` is short for one table without paths. Any other key,
// or a value of the wrong kind, is an error naming its line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/finding_choice.h"

namespace varnel::cli {

class RepositoryConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* repositoryConfigName = ".varnel.toml";

struct RepositoryConfig {
  std::string path;    // absolute
  std::string folder;  // absolute, where the globs are read from
  std::vector<std::string> select, exclude;
  std::vector<PathIgnore> ignores;
  std::optional<std::string> secrets, failOn;
  std::optional<bool> extended;
};

// The nearest .varnel.toml from `workingFolder` (absolute) up to the
// repository root, or nothing.
std::optional<std::string> findRepositoryConfig(const std::string& workingFolder);

// Reads and checks the file at `path` (absolute). Throws
// RepositoryConfigError "PATH:LINE: WHAT" when it cannot be read or is
// malformed.
RepositoryConfig readRepositoryConfig(const std::string& path);

}  // namespace varnel::cli
