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
const app::LoadedFile* loadedFrom(const app::Workspace& files, const std::string& path) {
  const std::optional<std::string> absolute = app::absolutePath(path);
  if (!absolute) return nullptr;
  return files.first(app::documentID(*absolute));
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
  const app::Snapshot loaded = workspace.app.snapshot();
  const app::LoadedFile* actualFile = loadedFrom(*loaded, options->paths[0]);
  const app::LoadedFile* templateFile = loadedFrom(*loaded, options->paths[1]);
  if (actualFile == nullptr || templateFile == nullptr) return refuse(app::refusal::chooseLoadedPair);
  const config::IndexedDocument actual = actualFile->indexed(), template_ = templateFile->indexed();
  if (const auto refusal = config::validateBaseline(&actual, &template_)) return refuse(*refusal);

  bool missing = false;
  printComparison(
      *options, config::baselineInfo(actual, template_), {config::summaryOf(actual), config::summaryOf(template_)},
      [&](const config::NormalQuery& query, config::Pager& pager, const std::function<void(config::Row &&)>& take) {
        config::baselineRowsMatching(actual, template_, query, pager, take);
      },
      [&](const config::Row& row) { missing = missing || row.Status.front() == config::status::missingBaselineKey; });
  return missing ? 1 : 0;
}

}  // namespace varnel::cli
