#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/view_command.h"
#include "views/compare.h"

namespace varnel::cli {

namespace {

struct CompareOptions {
  ViewOptions view;
  std::string secrets = "broad";
  std::vector<std::string> paths;
};

int compare(const CompareOptions& o) {
  const CliWorkspace workspace(o.paths, secretDetection(o.secrets));
  if (workspace.nothingToRead()) return usageError;
  const app::Snapshot loaded = workspace.app.snapshot();
  const std::vector<config::IndexedDocument> documents = loaded->indexed();
  // A file that could not be read or parsed is no agreement, even when it
  // leaves no row behind to say so.
  bool allSame = true;
  for (const config::IndexedDocument& doc : documents) allSame = allSame && doc.doc.Valid;

  printComparison(
      o.view, std::nullopt, workspace.app.Files(),
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::compareRows(documents, query, pager, take);
      },
      [&](const config::Row& row) {
        allSame = allSame && row.Status == std::vector<std::string>{std::string(config::status::same)};
      });
  return allSame ? 0 : 1;
}

}  // namespace

Command addCompare(CLI::App& cli) {
  auto o = std::make_shared<CompareOptions>();
  CLI::App* command = cli.add_subcommand("compare", "Print the key matrix of the files");
  addViewOptions(*command, o->view);
  addSecretsOption(*command, o->secrets);
  addPathOperands(*command, o->paths);
  command->footer(
      "Prints one JSON object with every row that matches the filter and the search, not one page.\n\n"
      "Exit status: 0 when every row is \"same\" and every file valid, 1 otherwise, 2 for a usage error.");
  return {command, [o] { return compare(*o); }};
}

}  // namespace varnel::cli
