/*
 * Registers the `baseline` subcommand, which compares an actual file with its template. The
 * options live in a shared object that the parser fills and the returned callback reads once
 * parsing is done. baseline() loads both files, asks App for the pair, indexes each once, then
 * prints the rows that match and derives the exit status from the statuses of those rows.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/row_exit.h"
#include "cli/shared_options.h"
#include "cli/output_command.h"
#include "cli/shared_options.h"
#include "cli/view_command.h"
#include "views/baseline.h"

namespace varnel::cli {

namespace {

struct BaselineOptions {
  ViewOptions view;
  ReadingOptions reading;
  std::string actual, baseline;
  // Broad by default here, while check defaults to precise.
  std::string secrets = "broad";
  std::string failOn = std::string(config::status::missingBaselineKey);
};

int baseline(const BaselineOptions& o) {
  // Both files are loaded with the same reading options and secret detection, so their keys are
  // read alike.
  const CliWorkspace workspace(std::vector<std::string>{o.actual, o.baseline}, o.reading, secretDetection(o.secrets));
  app::App::BaselinePair pair;
  try {
    // baselinePair throws OperationError when the pair is refused; the reason goes to standard
    // error through refuse, whose status the footer gives as 2.
    pair = workspace.app.baselinePair(workspace.id(o.actual), workspace.id(o.baseline));
  } catch (const app::OperationError& refused) {
    return refuse("baseline", refused.what());
  }
  // Each document is indexed once here; the row callback below refers to both of them for every
  // query.
  const config::IndexedDocument actual = pair.first->indexed(), template_ = pair.second->indexed();

  const RowExit exit{statusList(o.failOn), {}};
  bool failed = false;
  printComparison(
      o.view, config::baselineInfo(actual, template_), {config::summaryOf(actual), config::summaryOf(template_)},
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::baselineRowsMatching(actual, template_, query, pager, take);
      },
      [&](const config::Row& row) { failed = failed || exit.fails(row); });
  return failed ? 1 : 0;
}

}  // namespace

Command addBaseline(CLI::App& cli) {
  // Shared, so the options outlive this function: parsing writes into them and the callback reads
  // them afterwards.
  auto o = std::make_shared<BaselineOptions>();
  CLI::App* command = cli.add_subcommand("baseline", "Compare an actual file with its baseline or template");
  addViewOptions(*command, o->view, config::baselineFilters());
  addReadingOptions(*command, o->reading);
  addExtendedOption(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  // The statuses offered to --fail-on.
  addFailOnStatusOption(*command, o->failOn,
                        {"missing baseline key", "present", "extra", "type mismatch", "empty", "possible secrets",
                         "unresolved reference", "cyclic reference"});
  command->add_option("ACTUAL", o->actual, "The actual file, say .env")->required()->type_name("");
  command->add_option("BASELINE", o->baseline, "Its baseline or template, say .env.example")->required()->type_name("");
  command->footer(
      "Prints the comparison as one JSON object, every row that matches the filter and the search.\n\n"
      "Exit status: 1 when a listed row has a status of --fail-on (default: missing baseline key), 2 when\n"
      "the pair is refused (the reason on standard error) or for a usage error, 0 otherwise.");
  return {command, [o] { return baseline(*o); }};
}

}  // namespace varnel::cli
