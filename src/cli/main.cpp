// varnel-cli: the command-line face of the workspace, for scripts and CI.
// Parses the line (CLI11), runs the subcommand named and turns a usage
// error or a failed standard output into exit status 2.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/process_memory.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "model/text.h"
#include "varnel_version.h"

namespace {

using varnel::cli::Command;

// "varnel-cli inspect" while a subcommand was being read, else "varnel-cli".
std::string commandName(const CLI::App& cli) {
  const std::vector<CLI::App*> named = cli.get_subcommands();
  return named.empty() ? "varnel-cli" : "varnel-cli " + named.front()->get_name();
}

// What the user typed may come back in the parser's message: shown with
// its control characters escaped.
std::string usageProblem(const CLI::App* cli, const CLI::Error& e) {
  const std::string name = commandName(*cli);
  return name + ": " + varnel::config::escapeControls(e.what()) + "\nRun '" + name + " --help' for more information.\n";
}

void configure(CLI::App& cli) {
  cli.description("Inspect and compare configuration files (.env, JSON, YAML, TOML, INI).");
  cli.footer(
      "Values are masked unless --reveal is given. Output goes to standard output, or only to a new file.\n"
      "Run 'varnel-cli COMMAND --help' for the options of one command.");
  cli.set_version_flag("--version", "varnel-cli " VARNEL_VERSION, "Print the version and exit");
  // At most one; none is reported after parsing, so that a stray option
  // before the command is named as such first.
  cli.require_subcommand(0, 1);
  cli.failure_message(usageProblem);
  cli.formatter(varnel::cli::operandsFormatter());
}

// A first word that names no command, said as such rather than as a
// missing command.
bool unknownCommand(const CLI::App& cli, int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return false;
  for (const CLI::App* command : cli.get_subcommands({})) {
    if (command->check_name(argv[1])) return false;
  }
  std::fprintf(stderr, "varnel-cli: unknown command '%s'\nRun 'varnel-cli --help' for the commands.\n",
               varnel::config::escapeControls(argv[1]).c_str());
  return true;
}

int run(int argc, char** argv) {
  CLI::App cli("", "varnel-cli");
  configure(cli);
  const std::vector<Command> commands = {
      varnel::cli::addInspect(cli), varnel::cli::addCompare(cli), varnel::cli::addBaseline(cli),
      varnel::cli::addReport(cli),  varnel::cli::addExample(cli), varnel::cli::addCheck(cli),
  };
  CLI::App* help = cli.add_subcommand("help")->group("");  // as --help, unlisted

  if (unknownCommand(cli, argc, argv)) return varnel::cli::usageError;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out, err;
    const int status = cli.exit(e, out, err);
    varnel::cli::writeOutput(out.str());
    std::fputs(err.str().c_str(), stderr);
    return status == 0 ? 0 : varnel::cli::usageError;
  }
  if (help->parsed()) {
    varnel::cli::writeOutput(cli.get_formatter()->make_help(&cli, "varnel-cli", CLI::AppFormatMode::Normal));
    return 0;
  }
  for (const Command& command : commands) {
    if (command.parser->parsed()) return command.run();
  }
  std::fputs("varnel-cli: a command is required\nRun 'varnel-cli --help' for the commands.\n", stderr);
  return varnel::cli::usageError;
}

}  // namespace

int main(int argc, char** argv) {
  varnel::cli::preferLargePages();
  try {
    const int status = run(argc, argv);
    varnel::cli::finishOutput();
    return status;
  } catch (const varnel::cli::OutputError& e) {
    if (e.readerGone()) varnel::cli::endAsClosedPipe();
    std::fprintf(stderr, "varnel-cli: cannot write output: %s\n", e.what());
    return varnel::cli::usageError;
  }
}
