// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace varnel::cli {

// The required PATH operands: files, or folders whose files are read.
void addPathOperands(CLI::App& command, std::vector<std::string>& paths);

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

// How a command reads its files: the specified reading, or the extended one
// (config/readers/parse.h), and the option that switches it, for the hint
// on a file that only the other reading reads.
struct ReadingChoice {
  bool extended = false;
  std::string_view offer = "--extended";  // what to give for the extended reading
};

// --extended: the reading of every command but check.
void addExtendedOption(CLI::App& command, ReadingChoice& reading);

// check reads extended unless --no-extended is given; --extended is the
// default said again. The last one given counts.
void addCheckReadingOptions(CLI::App& command, ReadingChoice& reading);

}  // namespace varnel::cli
