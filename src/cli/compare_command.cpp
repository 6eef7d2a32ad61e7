#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/view_command.h"
#include "views/compare.h"

namespace varnel::cli {

namespace {

constexpr const char* usage = "usage: varnel-cli compare [--reveal] [--pretty] [--filter F] [--search S] PATH...\n";

}  // namespace

int compare(const std::vector<std::string>& args) {
  const std::optional<ViewOptions> options = parseViewOptions("compare", usage, args, 1, SIZE_MAX);
  if (!options) return usageError;
  const CliWorkspace workspace(options->paths);
  const std::vector<config::SharedDocument> loaded = workspace.app.documents();
  std::vector<const config::Document*> documents;
  // A file that could not be read or parsed is no agreement, even when it
  // leaves no row behind to say so.
  bool allSame = true;
  for (const auto& doc : loaded) {
    documents.push_back(doc.get());
    allSame = allSame && doc->Valid;
  }

  printComparison(
      *options, std::nullopt, workspace.app.Files(),
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::compareRows(documents, query, pager, take);
      },
      [&](const config::Row& row) {
        allSame = allSame && row.Status == std::vector<std::string>{std::string(config::status::same)};
      });
  return allSame ? 0 : 1;
}

}  // namespace varnel::cli
