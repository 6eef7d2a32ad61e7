// What the view commands (compare, baseline) share: their options
//   [--reveal] [--pretty] [--filter F] [--search S] PATH...
// parsed into the Query the views take, and the printing of a whole
// comparison as one JSON object, row by row, so that a long listing is never
// held in memory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "views/comparison.h"
#include "views/query.h"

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

// Hands every row of a listing, counted by the pager, to the sink.
using RowWalk =
    std::function<void(const config::NormalQuery&, config::Pager&, const std::function<void(config::Row&&)>&)>;

// Prints the comparison with every row that passes the options' filter and
// search (page 0 of one page) to standard output; `seen` sees each row.
void printComparison(const ViewOptions& options, const std::optional<config::BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files, const RowWalk& walk,
                     const std::function<void(const config::Row&)>& seen);

}  // namespace varnel::cli
