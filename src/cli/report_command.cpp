/*
 * Implements the report subcommand. It checks the flag combinations, loads the paths into a
 * workspace, and hands deliver two closures: one streams the report to a writer, the other saves
 * it to a new file. With --baseline, the first path is the actual file and the second the
 * baseline, both resolved to workspace IDs first. Options live in a shared ReportOptions that
 * CLI11 fills and the command's closure reads after parsing.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/output_command.h"

namespace varnel::cli {

namespace {

// format is required on the command line. Real values are allowed only when includeValues and
// valuesConfirmed are both set. When output is absent, the report goes to standard output.
struct ReportOptions {
  std::string format;
  bool baseline = false;
  bool includeValues = false;
  bool valuesConfirmed = false;
  ReadingOptions reading;
  std::optional<std::string> output;
  std::string secrets = "broad";
  std::vector<std::string> paths;
};

int report(const ReportOptions& o) {
  // Checked before the workspace is built, so a refused command reads no file. Status 2 comes from
  // refuse.
  if (o.baseline && o.paths.size() != 2) return refuse("report", "--baseline takes two paths: ACTUAL BASELINE");
  // Real values need both flags, on standard output as in a file.
  if (o.includeValues && !o.valuesConfirmed) return refuse("report", app::refusal::confirmReport);
  CliWorkspace workspace(o.paths, o.reading, secretDetection(o.secrets));
  app::App& app = workspace.app;
  // The IDs are looked up only in baseline mode; otherwise both stay empty and are unused.
  const std::string actual = o.baseline ? workspace.id(o.paths[0]) : "";
  const std::string baseline = o.baseline ? workspace.id(o.paths[1]) : "";
  // Both closures capture by reference. deliver calls them before report returns, while workspace
  // and o still exist.
  return deliver(
      "report", o.output,
      [&](const config::OutputDrain& write) {
        if (o.baseline) {
          app.streamBaselineReport(actual, baseline, o.format, o.includeValues, write);
        } else {
          app.streamReport(o.format, o.includeValues, write);
        }
      },
      [&](const std::string& destination) {
        // valuesConfirmed is passed on, so the save path receives the confirmation as well as the
        // request for values.
        return o.baseline ? app.SaveBaselineReportTo(actual, baseline, o.format, o.includeValues, destination, true,
                                                     o.valuesConfirmed)
                          : app.SaveReportTo(o.format, o.includeValues, destination, true, o.valuesConfirmed);
      });
}

}  // namespace

Command addReport(CLI::App& cli) {
  auto o = std::make_shared<ReportOptions>();
  CLI::App* command = cli.add_subcommand("report", "Print or save the report of the files");
  addExtendedOption(*command, o->reading);
  // TakeLast means that when --format is repeated, the last value is used.
  command->add_option("--format", o->format, "html, json or txt")
      ->type_name("FORMAT")
      ->required()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command->add_flag("--baseline", o->baseline, "Report the comparison of ACTUAL against BASELINE (two paths)");
  command->add_flag("--include-values", o->includeValues, "Carry real values (needs --confirm-values too)");
  command->add_flag("--confirm-values", o->valuesConfirmed, "Confirm the real values of --include-values");
  addOutputOption(*command, o->output);
  addReadingOptions(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  addPathOperands(*command, o->paths);
  command->footer(
      "The report holds the keys that differ between the files, then every file with its diagnostics and\n"
      "entries; it never carries a file's path or ID. NEWFILE must not exist yet and is never one of the\n"
      "files read.\n\n"
      "Exit status: 0, or 2 when refused (the reason on standard error) or for a usage error.");
  // The closure holds the shared options, keeping them alive for as long as the command.
  return {command, [o] { return report(*o); }};
}

}  // namespace varnel::cli
