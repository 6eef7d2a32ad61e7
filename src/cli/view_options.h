// The options the view commands (compare, baseline) share:
//   [--reveal] [--pretty] [--filter F] [--search S] PATH...
// parsed into the Query the views take, plus the paths in their order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/query.h"

namespace varnel::cli {

struct ViewOptions {
  config::Query query;  // reveal, filter and search; paging is not used
  bool pretty = false;
  std::vector<std::string> paths;
};

// Nullopt after printing what is wrong and `usage` to standard error: an
// unknown option, an option without its value, or a path count outside
// minPaths..maxPaths.
std::optional<ViewOptions> parseViewOptions(const char* command, const char* usage,
                                            const std::vector<std::string>& args, std::size_t minPaths,
                                            std::size_t maxPaths);

}  // namespace varnel::cli
