/*
 * Helpers shared by the report and example commands. refuse prints an escaped refusal and gives
 * status 2. deliver sends output either to standard output or, through a save callback, to a new
 * file at an absolute path. loadedID maps a path as typed to the workspace's document ID.
 */
#include "cli/output_command.h"

#include <cstdio>

#include "app/app.h"
#include "app/source_file.h"
#include "cli/standard_output.h"
#include "model/text.h"

namespace varnel::cli {

int refuse(const char* command, std::string_view text) {
  // Control characters in the text are escaped before they reach the terminal.
  std::fprintf(stderr, "varnel-cli %s: %s\n", command, config::escapeControls(text).c_str());
  return 2;
}

int deliver(const char* command, const std::optional<std::string>& output,
            const std::function<void(const std::function<void(std::string_view)>& write)>& print,
            const std::function<std::string(const std::string& destination)>& save) {
  try {
    // With no --output, print receives writeOutput and streams straight to standard output.
    if (!output) {
      print(writeOutput);
      return 0;
    }
    if (config::isBlank(*output)) return refuse(command, app::refusal::fullOutputPath);
    // A typed path on the command line means the working folder, as it
    // does for every other program.
    const std::optional<std::string> destination = app::absolutePath(*output);
    if (!destination) return refuse(command, app::refusal::fullOutputPath);
    // On success, the path that save reports is printed, escaped.
    writeOutput(config::escapeControls(save(*destination)) + "\n");
    return 0;
  } catch (const app::OperationError& e) {
    // An OperationError from print or save becomes a refusal with status 2. An OutputError is not
    // caught here, so it propagates to the caller.
    return refuse(command, e.what());
  }
}

std::string loadedID(const std::string& path) {
  const std::optional<std::string> absolute = app::absolutePath(path);
  // The result is empty when the path cannot be made absolute.
  return absolute ? app::documentID(*absolute) : std::string();
}

}  // namespace varnel::cli
