/*
 * Loads the command's paths into one App wired to a CliShell, then offers the extended reading for
 * each file the snapshot holds.
 */
#include "cli/cli_workspace.h"

#include "cli/output_command.h"

namespace varnel::cli {

namespace {

void offerExtendedReading(const app::Snapshot& files, const ReadingOptions& reading) {
  for (const app::SharedFile& file : *files) offerExtendedReading(file->document(), reading);
}

}  // namespace

CliWorkspace::CliWorkspace(const std::vector<std::string>& paths, const ReadingOptions& reading,
                           config::SecretDetection secrets) {
  app::ImportChoices choices = importChoices(reading, paths);
  // The name is copied before choices is moved into LoadPaths. The shell, the extended reading and
  // the secret detection are all set before LoadPaths reads the files.
  if (choices.standardInput) stdinName_ = choices.standardInput->name;
  app.attach(shell);
  app.setExtendedReading(reading.extended);
  app.useSecretDetection(secrets);
  app.LoadPaths(paths, std::move(choices));
  offerExtendedReading(app.snapshot(), reading);
}

std::string CliWorkspace::id(const std::string& path) const {
  return loadedID(stdinName_ && path == app::standardInputPath ? *stdinName_ : path);
}

}  // namespace varnel::cli
