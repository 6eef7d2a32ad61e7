/*
 * Implements the inspect subcommand: it loads the given paths into a workspace and prints one JSON
 * array holding each file's document, masked unless --reveal is set. addInspect binds the options
 * to a shared InspectOptions that CLI11 fills during parsing. The returned command's closure then
 * runs inspect on it, and the exit status says whether every document was valid.
 */
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_workspace.h"
#include "cli/commands.h"
#include "cli/shared_options.h"
#include "cli/standard_output.h"
#include "wire/document_json.h"

namespace varnel::cli {

namespace {

// secrets is passed through secretDetection; "broad" is used unless the option gives another
// value.
struct InspectOptions {
  bool reveal = false;
  bool pretty = false;
  std::string secrets = "broad";
  ReadingOptions reading;
  std::vector<std::string> paths;
};

int inspect(const InspectOptions& o) {
  // The workspace reads every path before any output is written.
  const CliWorkspace workspace(o.paths, o.reading, secretDetection(o.secrets));

  bool allValid = true;
  std::string out;
  config::JsonWriter w(out, o.pretty);
  // The writer hands its text to drainToOutput as it goes. What remains in out is drained after
  // the array is closed.
  w.streamTo(drainToOutput);
  w.beginArray();
  for (const app::SharedFile& file : *workspace.app.snapshot()) {
    // One invalid document makes the status 1, but every file is still written.
    allValid = allValid && file->document().Valid;
    config::writeJson(w, file->id(), file->document(), o.reveal);
  }
  w.endArray();
  out.push_back('\n');
  drainToOutput(out);
  return allValid ? 0 : 1;
}

}  // namespace

Command addInspect(CLI::App& cli) {
  // Shared so that the fields CLI11 writes during parsing are the ones the closure reads later,
  // after this function has returned.
  auto o = std::make_shared<InspectOptions>();
  CLI::App* command = cli.add_subcommand("inspect", "Print each file's entries and diagnostics");
  addExtendedOption(*command, o->reading);
  command->add_flag("--reveal", o->reveal, "Show values instead of masking them");
  command->add_flag("--pretty", o->pretty, "Indent the JSON output");
  addReadingOptions(*command, o->reading);
  addSecretsOption(*command, o->secrets);
  addPathOperands(*command, o->paths);
  command->footer(
      "Prints one JSON array with each file's document: its ID, name, absolute path, format, validity, entries and\n"
      "diagnostics.\n\n"
      "Exit status: 0 when every file is valid, 1 when any is not, 2 for a usage error.");
  return {command, [o] { return inspect(*o); }};
}

}  // namespace varnel::cli
