#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/source_file.h"
#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/view_command.h"
#include "views/baseline.h"

namespace varnel::cli {

namespace {

constexpr const char* usage =
    "usage: varnel-cli baseline [--reveal] [--pretty] [--filter F] [--search S] ACTUAL BASELINE\n";
constexpr int refused = 2;

// The loaded document for a path as given, found by its ID as the page
// would name it; null when the import passed the path over.
const config::Document* loadedFrom(const std::vector<config::SharedDocument>& docs, const std::string& path) {
  const std::optional<std::string> absolute = app::absolutePath(path);
  if (!absolute) return nullptr;
  const std::string id = app::documentID(*absolute);
  const auto found = std::find_if(docs.begin(), docs.end(), [&](const auto& doc) { return doc->ID == id; });
  return found == docs.end() ? nullptr : found->get();
}

int refuse(std::string_view text) {
  std::fprintf(stderr, "varnel-cli baseline: %.*s\n", int(text.size()), text.data());
  return refused;
}

}  // namespace

int baseline(const std::vector<std::string>& args) {
  const std::optional<ViewOptions> options = parseViewOptions("baseline", usage, args, 2, 2);
  if (!options) return usageError;
  const CliWorkspace workspace(options->paths);
  const std::vector<config::SharedDocument> loaded = workspace.app.documents();
  const config::Document* actual = loadedFrom(loaded, options->paths[0]);
  const config::Document* template_ = loadedFrom(loaded, options->paths[1]);
  if (actual == nullptr || template_ == nullptr) return refuse(app::refusal::chooseLoadedPair);
  if (const auto refusal = config::validateBaseline(actual, template_)) return refuse(*refusal);

  bool missing = false;
  printComparison(
      *options, config::baselineInfo(*actual, *template_), {actual->Summary(), template_->Summary()},
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::baselineRowsMatching(*actual, *template_, query, pager, take);
      },
      [&](const config::Row& row) { missing = missing || row.Status.front() == config::status::missingBaselineKey; });
  return missing ? 1 : 0;
}

}  // namespace varnel::cli
