#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/output_command.h"

namespace varnel::cli {

namespace {

constexpr const char* usage =
    "usage: varnel-cli report --format html|json|txt [--baseline] [--include-values --confirm-values] PATH...\n"
    "                         [--output NEWFILE]\n";

struct ReportOptions {
  std::string format;
  bool baseline = false;
  bool includeValues = false;
  bool valuesConfirmed = false;
  std::optional<std::string> output;
  std::vector<std::string> paths;
};

std::optional<ReportOptions> parse(const std::vector<std::string>& args) {
  ReportOptions o;
  auto problem = [](const std::string& text) -> std::optional<ReportOptions> {
    std::fprintf(stderr, "varnel-cli report: %s\n%s", text.c_str(), usage);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--format" || arg == "--output") {
      if (i + 1 == args.size()) return problem("option '" + arg + "' needs a value");
      if (arg == "--format") o.format = args[++i];
      else o.output = args[++i];
    } else if (arg == "--baseline") {
      o.baseline = true;
    } else if (arg == "--include-values") {
      o.includeValues = true;
    } else if (arg == "--confirm-values") {
      o.valuesConfirmed = true;
    } else if (arg.starts_with("--")) {
      return problem("unknown option '" + arg + "'");
    } else {
      o.paths.push_back(arg);
    }
  }
  if (o.format.empty()) return problem("option '--format' is required");
  if (o.paths.empty() || (o.baseline && o.paths.size() != 2)) return problem("wrong number of paths");
  return o;
}

}  // namespace

int report(const std::vector<std::string>& args) {
  const std::optional<ReportOptions> o = parse(args);
  if (!o) return usageError;
  // Real values need both flags, on standard output as in a file.
  if (o->includeValues && !o->valuesConfirmed) return refuse("report", app::refusal::confirmReport);
  CliWorkspace workspace(o->paths);
  app::App& app = workspace.app;
  const std::string actual = o->baseline ? loadedID(o->paths[0]) : "";
  const std::string baseline = o->baseline ? loadedID(o->paths[1]) : "";
  return deliver(
      "report", o->output,
      [&] {
        return o->baseline ? app.baselineReport(actual, baseline, o->format, o->includeValues)
                           : app.report(o->format, o->includeValues);
      },
      [&](const std::string& destination) {
        return o->baseline ? app.SaveBaselineReportTo(actual, baseline, o->format, o->includeValues, destination,
                                                      true, o->valuesConfirmed)
                           : app.SaveReportTo(o->format, o->includeValues, destination, true, o->valuesConfirmed);
      });
}

}  // namespace varnel::cli
