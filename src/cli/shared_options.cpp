#include "cli/shared_options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>

#include "app/source_file.h"

namespace varnel::cli {

namespace {

// Never filled: PATH takes every operand first. While it waits, the parser
// still counts an operand as due, and so takes a "--" after the first path
// as the end of this command's options rather than handing it up to the
// root command, which has no operands and would refuse what follows.
std::vector<std::string> unusedOperands;

// The usage line shows that slot as what it stands for.
class OperandsFormatter : public CLI::Formatter {
 public:
  std::string make_option_usage(const CLI::Option* opt) const override {
    if (opt->get_positional() && opt->get_group().empty()) return "[-- PATH...]";
    return CLI::Formatter::make_option_usage(opt);
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> operandsFormatter() { return std::make_shared<OperandsFormatter>(); }

void addPathOperands(CLI::App& command, std::vector<std::string>& paths) {
  command.add_option("PATH", paths, "Files, or folders whose configuration files are read")->required()->type_name("");
  command.add_option("MORE_PATHS", unusedOperands)->group("")->expected(1);
}

void addReadingOptions(CLI::App& command, ReadingOptions& options) {
  command.add_option("--type", options.type, "Read every file, and standard input, as env, ini, json, toml or yaml")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"env", "ini", "json", "toml", "yaml"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--stdin-filename", options.stdinName, "The name of standard input (PATH -), for its format and findings")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

app::ImportChoices importChoices(const ReadingOptions& options, const std::vector<std::string>& paths) {
  app::ImportChoices choices;
  choices.readNamedLinks = true;
  choices.reading.format = options.type;
  if (std::find(paths.begin(), paths.end(), app::standardInputPath) != paths.end()) {
    choices.standardInput = app::ImportChoices::Input{options.stdinName.value_or(app::standardInputPath),
                                                      app::readStream(STDIN_FILENO)};
  }
  return choices;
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
