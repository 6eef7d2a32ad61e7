// The workspace of one command: the given paths loaded through App, as the
// page's imports load them, with the command line's reading choices: a link
// the user names is read, "-" is standard input, and --type may choose the
// format. The command line never reads or writes the user's settings: App
// keeps the defaults, so folders are walked without recursion and no recent
// path is remembered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "cli/cli_shell.h"
#include "cli/shared_options.h"

namespace varnel::cli {

// A file that the standard reading refuses and the extended one reads gets
// one line on standard error naming the option that reads it.
class CliWorkspace {
 public:
  explicit CliWorkspace(const std::vector<std::string>& paths, const ReadingOptions& reading = {},
                        config::SecretDetection secrets = config::SecretDetection::broad);

  // The ID under which the file given as `path` is loaded ("-": standard input).
  std::string id(const std::string& path) const;

  CliShell shell;
  app::App app;

 private:
  std::optional<std::string> stdinName_;
};

}  // namespace varnel::cli
