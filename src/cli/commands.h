// The subcommands of varnel-cli, one file each. An addX function registers
// its subcommand, options and help on the command line's parser and returns
// a Command; main runs the one the user named once the whole line has
// parsed. A new subcommand is one more file and one more line in main.
//
// A run returns the process exit status. Usage errors are the parser's and
// give 2; refusals go to standard error, "varnel-cli COMMAND: TEXT", and give
// 2 as well. Output goes through cli/standard_output.h, whose failures main
// reports.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace varnel::cli {

inline constexpr int usageError = 2;

struct Command {
  CLI::App* parser;  // the subcommand, owned by the root parser
  std::function<int()> run;
};

// 0 when every file is valid, else 1.
Command addInspect(CLI::App& cli);
// 0 when every row is "same" and every file valid, else 1.
Command addCompare(CLI::App& cli);
// 1 when a row is "missing baseline key", 2 when the pair is refused, else 0.
Command addBaseline(CLI::App& cli);
// Print an output, or write it to a new file; 2 when it is refused.
Command addReport(CLI::App& cli);
Command addExample(CLI::App& cli);
// 1 when a finding at or above the --fail-on severity remains, else 0.
Command addCheck(CLI::App& cli);

}  // namespace varnel::cli
