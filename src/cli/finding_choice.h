// Which findings `varnel-cli check` keeps: codes chosen with --select (none
// chosen keeps every code), codes hidden with --ignore everywhere, and codes
// hidden below some paths by a repository file's [[ignore]] tables. Codes are
// named by their words ("empty", "secret", "duplicate"); a space may also be
// written "-" or "_" ("unresolved-reference").
//
//   FindingChoice choice;
//   choice.ignore = parseCodes("empty,duplicate");
//   std::erase_if(found, [&](const Finding& f) { return !choice.keeps(f); });
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/findings.h"

namespace varnel::cli {

class CodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The code a word names, or CodeError("unknown finding code \"WORD\"").
std::string findingCodeOf(std::string_view word);
// "a,b" as codes; throws CodeError for a word that names none.
std::vector<std::string> parseCodes(std::string_view words);

struct PathIgnore {
  std::vector<std::string> paths;  // globs (path_glob.h) relative to `base`; none: everywhere
  std::vector<std::string> codes;
  std::string base;  // absolute folder the globs are read from
};

struct FindingChoice {
  std::vector<std::string> select, ignore;
  std::vector<PathIgnore> pathIgnores;

  bool keeps(const Finding& finding) const;
};

}  // namespace varnel::cli
