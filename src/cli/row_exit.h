// Which rows of a comparison make compare or baseline exit 1: those with a
// status of the --fail-on set, except that a "different" row whose key path
// matches an --expect-different glob (fnmatch: "*.region",
// "deploy.replicas") is an expected difference and does not count. Such
// rows read "expected" in place of "different" in the text table.
//
//   RowExit rule{{"missing", "different"}, {"*.region"}};
//   if (rule.fails(row)) status = 1;
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "views/comparison.h"

namespace CLI {
class App;
}

namespace varnel::cli {

inline constexpr std::string_view expectedStatus = "expected";

struct RowExit {
  std::vector<std::string> failOn;           // status words
  std::vector<std::string> expectDifferent;  // key path globs

  // Whether a row of this status fails.
  bool counts(std::string_view status) const;
  bool expectedDifference(const config::Row& row) const;
  bool fails(const config::Row& row) const;
  // The row's status words with "different" read as "expected" when the
  // difference is expected.
  std::vector<std::string> shownStatus(const config::Row& row) const;
};

// The key matrix's statuses that say the files differ, comma-separated.
std::string differenceStatuses();

// --fail-on STATUS[,STATUS], each one of `allowed`, the last one given
// counting; `failOn` holds the default, comma-separated, until it is given.
void addFailOnStatusOption(CLI::App& command, std::string& failOn, const std::vector<std::string>& allowed);

// "a,b" as {"a", "b"}.
std::vector<std::string> statusList(std::string_view text);

// --expect-different GLOB, repeatable.
void addExpectDifferentOption(CLI::App& command, std::vector<std::string>& globs);

}  // namespace varnel::cli
