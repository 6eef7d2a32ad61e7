#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "wire/document_json.h"

namespace varnel::cli {

int inspect(const std::vector<std::string>& args) {
  bool reveal = false;
  bool pretty = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg == "--reveal")
      reveal = true;
    else if (arg == "--pretty")
      pretty = true;
    else if (arg.starts_with("--")) {
      std::fprintf(stderr, "varnel-cli inspect: unknown option '%s'\n", arg.c_str());
      return usageError;
    } else
      paths.push_back(arg);
  }
  if (paths.empty()) {
    std::fputs("usage: varnel-cli inspect [--reveal] [--pretty] PATH...\n", stderr);
    return usageError;
  }

  const CliWorkspace workspace(paths);

  bool allValid = true;
  std::string out;
  config::JsonWriter w(out, pretty);
  w.streamTo(flushToStdout);
  w.beginArray();
  for (const config::SharedDocument& doc : workspace.app.documents()) {
    allValid = allValid && doc->Valid;
    config::writeJson(w, *doc, reveal);
  }
  w.endArray();
  out.push_back('\n');
  flushToStdout(out);
  return allValid ? 0 : 1;
}

}  // namespace varnel::cli
