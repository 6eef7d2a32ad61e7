// The workspace of one command: the given paths loaded through App, as the
// page's imports load them. The command line never reads or writes the
// user's settings: App keeps the defaults, so folders are walked without
// recursion and no recent path is remembered.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "cli/cli_shell.h"

namespace varnel::cli {

class CliWorkspace {
 public:
  explicit CliWorkspace(const std::vector<std::string>& paths) {
    app.attach(shell);
    app.LoadPaths(paths);
  }

  CliShell shell;
  app::App app;
};

}  // namespace varnel::cli
