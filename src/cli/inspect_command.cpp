#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "cli/cli_shell.h"
#include "cli/commands.h"
#include "config/document_json.h"

namespace varnel::cli {

namespace {

void flush(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace

int inspect(const std::vector<std::string>& args) {
  bool reveal = false;
  bool pretty = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--reveal") reveal = true;
    else if (arg == "--pretty") pretty = true;
    else if (arg.starts_with("--")) {
      std::fprintf(stderr, "varnel-cli inspect: unknown option '%s'\n", arg.c_str());
      return usageError;
    } else paths.push_back(arg);
  }
  if (paths.empty()) {
    std::fputs("usage: varnel-cli inspect [--reveal] [--pretty] PATH...\n", stderr);
    return usageError;
  }

  // The command line never reads or writes the user's settings: an App with
  // the defaults walks folders without recursion and remembers nothing.
  CliShell shell;
  app::App workspace;
  workspace.attach(shell);
  workspace.LoadPaths(paths);

  bool allValid = true;
  std::string out;
  config::JsonWriter w(out, pretty);
  w.streamTo(flush);
  w.beginArray();
  for (const config::SharedDocument& doc : workspace.documents()) {
    allValid = allValid && doc->Valid;
    config::writeJson(w, *doc, reveal);
  }
  w.endArray();
  out.push_back('\n');
  flush(out);
  return allValid ? 0 : 1;
}

}  // namespace varnel::cli
