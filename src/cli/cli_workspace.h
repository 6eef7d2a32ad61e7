// The workspace of one command: the given paths loaded through App, as the
// page's imports load them. The command line never reads or writes the
// user's settings: App keeps the defaults, so folders are walked without
// recursion and no recent path is remembered.
//
// The import passes over a symbolic link without a word, as the window
// does; a command line says so on standard error, and a command has nothing
// to work on when that left no file at all.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "cli/cli_shell.h"

namespace varnel::cli {

class CliWorkspace {
 public:
  explicit CliWorkspace(const std::vector<std::string>& paths,
                        config::SecretDetection secrets = config::SecretDetection::broad);

  // True when paths were skipped and nothing was loaded; "varnel-cli:
  // nothing left to read" has then been printed.
  bool nothingToRead() const { return nothingToRead_; }

  CliShell shell;
  app::App app;

 private:
  bool nothingToRead_ = false;
};

}  // namespace varnel::cli
