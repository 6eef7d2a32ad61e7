#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "cli/view_options.h"
#include "config/compare.h"
#include "config/view_json.h"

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

  std::string out;
  config::JsonWriter w(out, options->pretty);
  w.streamTo(flushToStdout);
  config::beginComparison(w, std::nullopt, workspace.app.Files());
  const config::NormalQuery query = config::wholeListing(options->query);
  config::Pager pager(query);
  config::compareRows(documents, query, pager, [&](config::Row&& row) {
    allSame = allSame && row.Status == std::vector<std::string>{std::string(config::status::same)};
    config::writeJson(w, row);
  });
  config::endComparison(w, pager.total(), query.page, pager.pages());
  out.push_back('\n');
  flushToStdout(out);
  return allSame ? 0 : 1;
}

}  // namespace varnel::cli
