#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/output_command.h"

namespace varnel::cli {

namespace {

constexpr const char* usage = "usage: varnel-cli example [--keep-safe] ENVFILE [--output NEWFILE]\n";

struct ExampleOptions {
  bool keepSafe = false;
  std::optional<std::string> output;
  std::vector<std::string> paths;
};

std::optional<ExampleOptions> parse(const std::vector<std::string>& args) {
  ExampleOptions o;
  auto problem = [](const std::string& text) -> std::optional<ExampleOptions> {
    std::fprintf(stderr, "varnel-cli example: %s\n%s", text.c_str(), usage);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--output") {
      if (i + 1 == args.size()) return problem("option '--output' needs a value");
      o.output = args[++i];
    } else if (arg == "--keep-safe") {
      o.keepSafe = true;
    } else if (arg.starts_with("--")) {
      return problem("unknown option '" + arg + "'");
    } else {
      o.paths.push_back(arg);
    }
  }
  if (o.paths.size() != 1) return problem("wrong number of paths");
  return o;
}

}  // namespace

int example(const std::vector<std::string>& args) {
  const std::optional<ExampleOptions> o = parse(args);
  if (!o) return usageError;
  CliWorkspace workspace(o->paths);
  app::App& app = workspace.app;
  const std::string id = loadedID(o->paths[0]);
  return deliver(
      "example", o->output, [&] { return app.PreviewExample(id, o->keepSafe); },
      [&](const std::string& destination) { return app.SaveExampleTo(id, o->keepSafe, destination, true); });
}

}  // namespace varnel::cli
