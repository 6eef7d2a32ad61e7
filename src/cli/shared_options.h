// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace varnel::cli {

// The required PATH operands: files, or folders whose files are read.
void addPathOperands(CLI::App& command, std::vector<std::string>& paths);

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

}  // namespace varnel::cli
