// varnel-cli: the command-line face of the workspace, for scripts and CI.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

constexpr const char* usage =
    "usage: varnel-cli inspect [--reveal] [--pretty] PATH...\n"
    "       varnel-cli compare [--reveal] [--pretty] [--filter F] [--search S] PATH...\n"
    "       varnel-cli baseline [--reveal] [--pretty] [--filter F] [--search S] ACTUAL BASELINE\n"
    "       varnel-cli report --format html|json|txt [--baseline] [--include-values --confirm-values]\n"
    "                         PATH... [--output NEWFILE]\n"
    "       varnel-cli example [--keep-safe] ENVFILE [--output NEWFILE]\n"
    "\n"
    "  inspect   print each file's normalized entries and diagnostics as one JSON array;\n"
    "            values are masked unless --reveal is given. Exit status 0 when every\n"
    "            file is valid, 1 when any is not, 2 for a usage error.\n"
    "  compare   print the key matrix of the files as one JSON object, every row that\n"
    "            matches the filter and search. Exit status 0 when every row is \"same\"\n"
    "            and every file valid, 1 otherwise, 2 for a usage error.\n"
    "  baseline  print the comparison of ACTUAL against BASELINE as one JSON object.\n"
    "            Exit status 1 when a row is \"missing baseline key\", 2 when the pair is\n"
    "            refused or for a usage error, 0 otherwise.\n"
    "  report    print the report of the files (with --baseline: ACTUAL, then BASELINE)\n"
    "            in one format, or write it to NEWFILE, which must not exist yet and is\n"
    "            never one of the files read. Real values only with both\n"
    "            --include-values and --confirm-values.\n"
    "  example   print a value-free .env.example of ENVFILE (--keep-safe keeps obviously\n"
    "            safe defaults), or write it to NEWFILE the same way. Both exit with 0,\n"
    "            or 2 when refused (the reason on standard error) or for a usage error.\n"
    "\n"
    "Values are masked unless --reveal is given.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(usage, stderr);
    return varnel::cli::usageError;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "inspect") return varnel::cli::inspect(args);
  if (command == "compare") return varnel::cli::compare(args);
  if (command == "baseline") return varnel::cli::baseline(args);
  if (command == "report") return varnel::cli::report(args);
  if (command == "example") return varnel::cli::example(args);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usage, stdout);
    return 0;
  }
  std::fprintf(stderr, "varnel-cli: unknown command '%s'\n\n%s", command.c_str(), usage);
  return varnel::cli::usageError;
}
