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

void addExtendedOption(CLI::App& command, ReadingChoice& reading) {
  command.add_flag("--extended", reading.extended,
                   "Read files as their own tools do: YAML streams, merge keys and tags, JSON with comments "
                   "(tsconfig.json, .vscode/...), the INI family (.cfg, .conf, .service, .editorconfig, ...)");
}

void addCheckReadingOptions(CLI::App& command, ReadingChoice& reading) {
  reading.extended = true;
  reading.offer = "check without --no-extended";
  command
      .add_flag("--extended,!--no-extended", reading.extended,
                "--no-extended reads files by the standard reading only; by default check reads YAML streams, "
                "merge keys and tags, JSON with comments and the INI family as their own tools do")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace varnel::cli
