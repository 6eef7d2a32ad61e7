// The files `varnel-cli check` reads, from the paths the user gives: a file
// (a link named is read), "-" for standard input, or a folder, walked by
// walk/walk.h for the configuration files below it. Each file is taken once,
// in the order given and walked.
//
// Nothing unread passes in silence: a folder that holds no configuration
// file, or one below it that cannot be listed, is a problem, which check
// reports and turns into exit status 2. What the walk passes over on
// purpose (Git's ignores, --exclude, links) is counted as skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "walk/walk.h"

namespace varnel::cli {

struct CheckInput {
  std::string path;            // absolute; for standard input, its name's
  bool standardInput = false;  // read from "-"
};

struct SkipCounts {
  std::int64_t ignored = 0, excluded = 0, links = 0;
  std::int64_t total() const { return ignored + excluded + links; }
};

struct CheckInputs {
  std::vector<CheckInput> files;
  SkipCounts skipped;
  std::vector<std::string> problems;  // for standard error, each a sentence without the program's name
};

// `stdinName` is the name "-" goes by. Named paths must exist; check tests
// that before.
CheckInputs collectInputs(const std::vector<std::string>& given, const walk::Options& walking,
                          const std::string& stdinName);

}  // namespace varnel::cli
