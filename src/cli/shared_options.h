// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import_choices.h"
#include "model/secrets.h"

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

// How the named files are read, for every command:
//   --type env|ini|json|toml|yaml   every file (and standard input) as that format
//   --stdin-filename NAME           the name "-" (standard input) goes by
struct ReadingOptions {
  std::string type;  // empty: each file's name decides
  std::optional<std::string> stdinName;
};
void addReadingOptions(CLI::App& command, ReadingOptions& options);

// The import's choices for the command line: named links are read, and "-"
// among `paths` is standard input, read here once.
app::ImportChoices importChoices(const ReadingOptions& options, const std::vector<std::string>& paths);

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

// --secrets broad|precise: how possible secrets are told; `word` holds the
// command's default until the option is given.
void addSecretsOption(CLI::App& command, std::string& word);
config::SecretDetection secretDetection(std::string_view word);

}  // namespace varnel::cli
