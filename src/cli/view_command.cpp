#include "cli/view_command.h"

#include <CLI/CLI.hpp>

#include "cli/standard_output.h"
#include "wire/view_json.h"

namespace varnel::cli {

void addViewOptions(CLI::App& command, ViewOptions& options) {
  command.add_flag("--reveal", options.query.Reveal, "Show values instead of masking them");
  command.add_flag("--pretty", options.pretty, "Indent the JSON output");
  command
      .add_option("--filter", options.query.Filter,
                  "Only rows of this status word, \"warnings\" or \"errors\" (default \"all\")")
      ->type_name("F")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--search", options.query.Search, "Only rows whose key path holds S, letter case ignored")
      ->type_name("S")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void printComparison(const ViewOptions& options, const std::optional<config::BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files, const RowWalk& walk,
                     const std::function<void(const config::Row&)>& seen) {
  std::string out;
  config::JsonWriter w(out, options.pretty);
  w.streamTo(drainToOutput);
  config::beginComparison(w, baseline, files);
  const config::NormalQuery query = config::wholeListing(options.query);
  config::Pager pager(query);
  walk(query, pager, [&](config::Row&& row) {
    seen(row);
    config::writeJson(w, row);
  });
  config::endComparison(w, pager.total(), query.page, pager.pages());
  out.push_back('\n');
  drainToOutput(out);
}

}  // namespace varnel::cli
