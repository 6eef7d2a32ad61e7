/*
 * Implements `varnel-cli compare`. It loads the paths into a CliWorkspace, compares their indexed
 * documents row by row and prints the rows through printComparison. The exit status comes from a
 * RowExit built from --fail-on and --expect-different.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/row_exit.h"
#include "cli/shared_options.h"
#include "cli/view_command.h"
#include "views/compare.h"

namespace varnel::cli {

namespace {

struct CompareOptions {
  ViewOptions view;
  std::string secrets = "broad";
  std::string failOn = differenceStatuses();
  std::vector<std::string> expectDifferent;
  ReadingOptions reading;
  std::vector<std::string> paths;
};

int compare(const CompareOptions& o) {
  const CliWorkspace workspace(o.paths, o.reading, secretDetection(o.secrets));
  const app::Snapshot loaded = workspace.app.snapshot();
  const std::vector<config::IndexedDocument> documents = loaded->indexed();
  const RowExit exit{statusList(o.failOn), o.expectDifferent};
  // A file that could not be read or parsed is no agreement, even when it
  // leaves no row behind to say so.
  bool failed = false;
  // An invalid file fails only when "error" is among the --fail-on statuses; once failed is set,
  // the short-circuit skips further checks.
  for (const config::IndexedDocument& doc : documents) failed = failed || (!doc.doc.Valid && exit.counts(config::status::error));
  const bool text = o.view.format == "text";

  printComparison(
      o.view, std::nullopt, workspace.app.Files(),
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::compareRows(documents, query, pager, [&](config::Row&& row) {
          // Only the text table shows the substituted status, such as "expected" for a different
          // row matched by --expect-different; other formats keep the row's own status.
          if (text) row.Status = exit.shownStatus(row);
          take(std::move(row));
        });
      },
      [&](const config::Row& row) { failed = failed || exit.fails(row); });
  return failed ? 1 : 0;
}

}  // namespace

Command addCompare(CLI::App& cli) {
  // The parser binds its options to these fields, so they live in a shared_ptr that the run lambda
  // captures, keeping them alive until main runs the command after parsing.
  auto o = std::make_shared<CompareOptions>();
  CLI::App* command = cli.add_subcommand("compare", "Print the key matrix of the files");
  addViewOptions(*command, o->view, config::compareFilters());
  addReadingOptions(*command, o->reading);
  addExtendedOption(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  addFailOnStatusOption(*command, o->failOn,
                        {"error", "missing", "type mismatch", "different", "empty", "possible secrets"});
  addExpectDifferentOption(*command, o->expectDifferent);
  addPathOperands(*command, o->paths);
  command->footer(
      "Prints one JSON object with every row that matches the filter and the search, not one page.\n"
      "\"empty\" and \"possible secrets\" describe a value, not a difference. A \"different\" row whose key\n"
      "path matches an --expect-different glob does not count, and reads \"expected\" in the text table.\n\n"
      "Exit status: 1 when a listed row has a status of --fail-on (default: missing, type mismatch,\n"
      "different, error; an invalid file counts as error), 0 otherwise, 2 for a usage error.");
  return {command, [o] { return compare(*o); }};
}

}  // namespace varnel::cli
