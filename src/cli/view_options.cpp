/*
 * Parses the view commands' arguments by hand in one pass: flags set fields, --filter and --search
 * take the next argument, and any argument not starting with "--" is a path kept in its order.
 */
#include "cli/view_options.h"

#include <cstdio>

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
      // A value-taking option given last is refused rather than read past the end.
      if (i + 1 == args.size()) return refuse("option '" + arg + "' needs a value");
      (arg == "--filter" ? o.query.Filter : o.query.Search) = args[++i];
    } else if (arg.starts_with("--")) {
      return refuse("unknown option '" + arg + "'");
    } else {
      o.paths.push_back(arg);
    }
  }
  // The path count is checked only once every argument has been read.
  if (o.paths.size() < minPaths || o.paths.size() > maxPaths) return refuse("wrong number of paths");
  return o;
}

}  // namespace varnel::cli
