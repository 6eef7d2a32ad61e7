#include "cli/view_command.h"

#include <cstdio>

#include "cli/stdout_sink.h"
#include "wire/view_json.h"

namespace varnel::cli {

std::optional<ViewOptions> parseViewOptions(const char* command, const char* usage,
                                            const std::vector<std::string>& args, std::size_t minPaths,
                                            std::size_t maxPaths) {
  ViewOptions o;
  auto refuse = [&](const std::string& problem) -> std::optional<ViewOptions> {
    std::fprintf(stderr, "varnel-cli %s: %s\n%s", command, problem.c_str(), usage);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--reveal") {
      o.query.Reveal = true;
    } else if (arg == "--pretty") {
      o.pretty = true;
    } else if (arg == "--filter" || arg == "--search") {
      if (i + 1 == args.size()) return refuse("option '" + arg + "' needs a value");
      (arg == "--filter" ? o.query.Filter : o.query.Search) = args[++i];
    } else if (arg.starts_with("--")) {
      return refuse("unknown option '" + arg + "'");
    } else {
      o.paths.push_back(arg);
    }
  }
  if (o.paths.size() < minPaths || o.paths.size() > maxPaths) return refuse("wrong number of paths");
  return o;
}

void printComparison(const ViewOptions& options, const std::optional<config::BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files, const RowWalk& walk,
                     const std::function<void(const config::Row&)>& seen) {
  std::string out;
  config::JsonWriter w(out, options.pretty);
  w.streamTo(flushToStdout);
  config::beginComparison(w, baseline, files);
  const config::NormalQuery query = config::wholeListing(options.query);
  config::Pager pager(query);
  walk(query, pager, [&](config::Row&& row) {
    seen(row);
    config::writeJson(w, row);
  });
  config::endComparison(w, pager.total(), query.page, pager.pages());
  out.push_back('\n');
  flushToStdout(out);
}

}  // namespace varnel::cli
