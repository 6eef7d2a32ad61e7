// The subcommands of varnel-cli. Each takes the arguments after its name and
// returns the process exit status; usage errors return 2 after printing to
// standard error.
#pragma once

#include <string>
#include <vector>

namespace varnel::cli {

inline constexpr int usageError = 2;

int inspect(const std::vector<std::string>& args);

}  // namespace varnel::cli
