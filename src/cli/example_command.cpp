/*
 * Implements `varnel-cli example`. It loads the one ENVFILE into a CliWorkspace and hands deliver
 * two ways to produce the value-free copy: streaming it to a drain, or saving it to a destination
 * file. Both use the --keep-safe choice.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/output_command.h"

namespace varnel::cli {

namespace {

struct ExampleOptions {
  bool keepSafe = false;
  ReadingOptions reading;
  std::optional<std::string> output;
  std::string path;
  std::string secrets = "broad";
};

int example(const ExampleOptions& o) {
  CliWorkspace workspace(std::vector<std::string>{o.path}, o.reading, secretDetection(o.secrets));
  app::App& app = workspace.app;
  // The ID is looked up from the path exactly as the user gave it, which is how CliWorkspace::id
  // recognises standard input.
  const std::string id = workspace.id(o.path);
  return deliver(
      "example", o.output, [&](const config::OutputDrain& write) { app.streamExample(id, o.keepSafe, write); },
      [&](const std::string& destination) { return app.SaveExampleTo(id, o.keepSafe, destination, true); });
}

}  // namespace

Command addExample(CLI::App& cli) {
  // Shared with the run lambda, which keeps these bound fields alive until main runs the command
  // after parsing.
  auto o = std::make_shared<ExampleOptions>();
  CLI::App* command = cli.add_subcommand("example", "Print or save a value-free .env.example of a .env file");
  addExtendedOption(*command, o->reading);
  command->add_flag("--keep-safe", o->keepSafe, "Keep obviously safe defaults (ports, DEBUG, NODE_ENV, ...)");
  addOutputOption(*command, o->output);
  addReadingOptions(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  command->add_option("ENVFILE", o->path, "The .env file")->required()->type_name("");
  command->footer(
      "Every key stays in its place with its value removed; every comment is replaced by a fixed line.\n"
      "NEWFILE must not exist yet and is never the file read.\n\n"
      "Exit status: 0, or 2 when refused (the reason on standard error) or for a usage error.");
  return {command, [o] { return example(*o); }};
}

}  // namespace varnel::cli
