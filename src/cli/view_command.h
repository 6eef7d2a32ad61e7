// What the view commands (compare, baseline) share: their options
//   [--reveal] [--pretty] [--filter F] [--search S] [--format json|text] [--color WHEN]
// read into the Query the views take, and the printing of a whole
// comparison: as one JSON object, row by row, so that a long listing is never
// held in memory, or for people as a table aligned in terminal columns,
// which needs every row before the first line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/comparison.h"
#include "views/query.h"

namespace CLI {
class App;
}

namespace varnel::cli {

struct ViewOptions {
  config::Query query;  // reveal, filter and search; paging is not used
  bool pretty = false;
  std::string format = "json";  // or "text"
  std::string colour = "auto";  // text only: "auto", "always" or "never"
};

// Registers the options on `command`, filling `options` when it parses.
// A --filter outside `filters` (the view's own names) is a usage error that
// lists them: any other text would quietly select nothing.
void addViewOptions(CLI::App& command, ViewOptions& options, const std::vector<std::string_view>& filters);

// Hands every row of a listing, counted by the pager, to the sink.
using RowWalk =
    std::function<void(const config::NormalQuery&, config::Pager&, const std::function<void(config::Row&&)>&)>;

// Prints the comparison with every row that passes the options' filter and
// search (page 0 of one page) to standard output; `seen` sees each row.
// Throws OutputError when standard output fails.
void printComparison(const ViewOptions& options, const std::optional<config::BaselineInfo>& baseline,
                     const std::vector<config::Summary>& files, const RowWalk& walk,
                     const std::function<void(const config::Row&)>& seen);

}  // namespace varnel::cli
