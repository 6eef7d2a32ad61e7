/*
 * Decides from a row's status words whether a comparison command exits 1, and registers the two
 * options that fill a RowExit. fails and shownStatus both rely on expectedDifference, so the same
 * test that excuses a row also makes it read "expected". addFailOnStatusOption checks each
 * comma-separated word at parse time, so statusList can split it later without checking again.
 */
#include "cli/row_exit.h"

#include <fnmatch.h>

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/comma_list.h"

namespace varnel::cli {

namespace {

bool holds(const std::vector<std::string>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool RowExit::counts(std::string_view status) const { return holds(failOn, status); }

bool RowExit::expectedDifference(const config::Row& row) const {
  // Only a row that carries "different" can be an expected difference; a "missing" row whose key
  // matches a glob still counts.
  if (!holds(row.Status, config::status::different)) return false;
  return std::any_of(expectDifferent.begin(), expectDifferent.end(),
                     [&](const std::string& glob) { return ::fnmatch(glob.c_str(), row.Key.c_str(), 0) == 0; });
}

bool RowExit::fails(const config::Row& row) const {
  const bool expected = expectedDifference(row);
  return std::any_of(row.Status.begin(), row.Status.end(), [&](const std::string& word) {
    // Only the word "different" is excused. For example, with failOn {"missing","different"} and
    // glob "*.region", a row "eu.region" with {"different"} passes, but with
    // {"missing","different"} it still fails on "missing".
    return holds(failOn, word) && !(expected && word == config::status::different);
  });
}

std::vector<std::string> RowExit::shownStatus(const config::Row& row) const {
  std::vector<std::string> shown = row.Status;
  if (expectedDifference(row)) {
    std::replace(shown.begin(), shown.end(), std::string(config::status::different), std::string(expectedStatus));
  }
  return shown;
}

std::string differenceStatuses() {
  namespace status = config::status;
  return std::string(status::missing) + "," + std::string(status::typeMismatch) + "," +
         std::string(status::different) + "," + std::string(status::error);
}

std::vector<std::string> statusList(std::string_view text) { return splitCommas(text); }

void addFailOnStatusOption(CLI::App& command, std::string& failOn, const std::vector<std::string>& allowed) {
  // The validator accepts with an empty string and refuses with a message, as CLI11 checks do; the
  // first word not in `allowed` is the one named.
  const auto known = [allowed](const std::string& text) -> std::string {
    for (const std::string& word : statusList(text)) {
      if (!holds(allowed, word)) return "unknown status \"" + word + "\"";
    }
    return {};
  };
  command.add_option("--fail-on", failOn, "Exit 1 when a row has one of these statuses (default " + failOn + ")")
      ->type_name("STATUS[,STATUS]")
      ->check(known)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void addExpectDifferentOption(CLI::App& command, std::vector<std::string>& globs) {
  command
      .add_option("--expect-different", globs,
                  "Key paths whose values may differ (a glob: *.region); repeatable. Their rows read \"expected\"")
      ->type_name("GLOB")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false);
}

}  // namespace varnel::cli
