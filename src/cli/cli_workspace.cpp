#include "cli/cli_workspace.h"

#include <sys/stat.h>

#include <cstdio>

#include "model/text.h"

namespace varnel::cli {

namespace {

bool isSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

CliWorkspace::CliWorkspace(const std::vector<std::string>& paths, config::SecretDetection secrets) {
  std::size_t skipped = 0;
  for (const std::string& path : paths) {
    if (!isSymbolicLink(path)) continue;
    std::fprintf(stderr, "varnel-cli: skipped %s: symbolic links are not followed\n",
                 config::escapeControls(path).c_str());
    ++skipped;
  }
  app.attach(shell);
  app.useSecretDetection(secrets);
  app.LoadPaths(paths);
  if (skipped > 0 && app.snapshot()->size() == 0) {
    std::fputs("varnel-cli: nothing left to read\n", stderr);
    nothingToRead_ = true;
  }
}

}  // namespace varnel::cli
