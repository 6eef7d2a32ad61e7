// The subcommands of varnel-cli. Each takes the arguments after its name and
// returns the process exit status; usage errors return 2 after printing to
// standard error.
#pragma once

#include <string>
#include <vector>

namespace varnel::cli {

inline constexpr int usageError = 2;

int inspect(const std::vector<std::string>& args);
// 0 when every row is "same" and every file valid, else 1.
int compare(const std::vector<std::string>& args);
// 1 when a row is "missing baseline key", 2 when the pair is refused (the
// reason on standard error), else 0.
int baseline(const std::vector<std::string>& args);
// Print an output, or write it to a new file; 2 when it is refused.
int report(const std::vector<std::string>& args);
int example(const std::vector<std::string>& args);

}  // namespace varnel::cli
