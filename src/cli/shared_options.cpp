#include "cli/shared_options.h"

#include <CLI/CLI.hpp>

namespace varnel::cli {

void addPathOperands(CLI::App& command, std::vector<std::string>& paths) {
  command.add_option("PATH", paths, "Files, or folders whose configuration files are read")->required()->type_name("");
}

void addOutputOption(CLI::App& command, std::optional<std::string>& output) {
  command.add_option("--output", output, "Write a new file, which must not exist yet, instead of printing")
      ->type_name("NEWFILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void addSecretsOption(CLI::App& command, std::string& word) {
  command
      .add_option("--secrets", word,
                  "Possible secrets: broad (every key that names a credential) or precise (values that look like "
                  "working credentials); default " +
                      word)
      ->type_name("MODE")
      ->check(CLI::IsMember({"broad", "precise"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

config::SecretDetection secretDetection(std::string_view word) {
  return word == "precise" ? config::SecretDetection::precise : config::SecretDetection::broad;
}

}  // namespace varnel::cli
