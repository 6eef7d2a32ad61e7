// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Formatter;
}

namespace varnel::cli {

// The required PATH operands: files, or folders whose files are read; "--"
// ends the options wherever it stands.
void addPathOperands(CLI::App& command, std::vector<std::string>& paths);

// The help formatter for the root parser, set before the commands are added:
// their usage lines show where "--" may stand.
std::shared_ptr<CLI::Formatter> operandsFormatter();

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

}  // namespace varnel::cli
