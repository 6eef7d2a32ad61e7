// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/secrets.h"

namespace CLI {
class App;
}

namespace varnel::cli {

// The required PATH operands: files, or folders whose files are read.
void addPathOperands(CLI::App& command, std::vector<std::string>& paths);

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

// --secrets broad|precise: how possible secrets are told; `word` holds the
// command's default until the option is given.
void addSecretsOption(CLI::App& command, std::string& word);
config::SecretDetection secretDetection(std::string_view word);

}  // namespace varnel::cli
